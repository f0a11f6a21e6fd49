// Reading model files with Assimp into scene objects, meshes and textures.
#include "assets/model_import.h"

#include "assets/textures.h"
#include "check/world_data.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>

#include <iostream>
#include <utility>

namespace {

// What readMaterial hands to importMesh. The shading model starts at 3, the same default a Mesh
// has, and stays so when the material names none.
struct MaterialValues {
    std::int32_t shadingModel = 3;
    DefaultMaterial defaultMaterial;
};

glm::vec3 toVec3(const aiVector3D& v) {
    return glm::vec3(v.x, v.y, v.z);
}

// Missing keys leave the defaults standing; the return codes say nothing more than that.
MaterialValues readMaterial(const aiMaterial* material) {
    MaterialValues values;
    // The count goes both ways: on entry it is the room in the output, on return the number of
    // values written. It is therefore set to 1 again before the shininess is read.
    unsigned int one = 1;
    aiGetMaterialIntegerArray(material, AI_MATKEY_SHADING_MODEL, &values.shadingModel, &one);
    // Black is what a missing colour key leaves. The alpha is read along with the rest but dropped
    // below, as the default material holds three components.
    aiColor4D diffuse(0.0f, 0.0f, 0.0f, 0.0f);
    aiColor4D specular(0.0f, 0.0f, 0.0f, 0.0f);
    aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &diffuse);
    aiGetMaterialColor(material, AI_MATKEY_COLOR_SPECULAR, &specular);
    // A material without a shininess key keeps 0.5, which shininessExponent turns into (1 - 0.5) *
    // 128 = 64.
    float shininess = 0.5f;
    one = 1;
    aiGetMaterialFloatArray(material, AI_MATKEY_SHININESS, &shininess, &one);
    values.defaultMaterial.diffuseColor = glm::vec3(diffuse.r, diffuse.g, diffuse.b);
    values.defaultMaterial.specularColor = glm::vec3(specular.r, specular.g, specular.b);
    values.defaultMaterial.shininess = shininessExponent(shininess);
    return values;
}

// No normals are generated on import, so a mesh without them gets zero normals, said once.
std::vector<Vertex> readVertices(const aiMesh* mesh, const std::string& modelPath) {
    const bool hasNormals = mesh->HasNormals();
    if (!hasNormals) {
        std::cerr << "WARNING::IMPORT:: mesh \"" << mesh->mName.C_Str() << "\" in \"" << modelPath
                  << "\" has no normals; they are set to zero" << std::endl;
    }
    // The first texture coordinate set is the one read, and just its x and y. A mesh without it
    // gets (0, 0) at every vertex, so the vertex layout is the same for all meshes.
    const bool hasTexCoords = mesh->HasTextureCoords(0);
    std::vector<Vertex> vertices;
    vertices.reserve(mesh->mNumVertices);
    for (unsigned int i = 0; i < mesh->mNumVertices; ++i) {
        Vertex vertex;
        vertex.position = toVec3(mesh->mVertices[i]);
        vertex.normal = hasNormals ? toVec3(mesh->mNormals[i]) : glm::vec3(0.0f);
        vertex.texCoords =
            hasTexCoords ? glm::vec2(mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y) : glm::vec2(0.0f);
        vertices.push_back(vertex);
    }
    return vertices;
}

// Every face's indices in order; point and line faces keep their one or two indices.
std::vector<std::uint32_t> readIndices(const aiMesh* mesh) {
    // The indices need no offset: they count from the mesh's own first vertex, and each Mesh
    // uploads its own vertex buffer. Faces with more than three corners were already split by
    // aiProcess_Triangulate in importModel.
    std::vector<std::uint32_t> indices;
    for (unsigned int f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        indices.insert(indices.end(), face.mIndices, face.mIndices + face.mNumIndices);
    }
    return indices;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference handed out stays valid
// between imports. References to single records do not, since appending can move them.
std::vector<MeshTexture>& loadedTextures() {
    static std::vector<MeshTexture> textures;
    return textures;
}

// "models/arena/a.dae" gives "models/arena", without the slash; loadTextureFile puts one back
// before the texture's path. A backslash does not count as a separator.
std::string modelDirectory(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// The scale is reversed: 0 gives 128, 0.25 gives 96 and 1 gives 0.
float shininessExponent(float shininess) {
    return (1.0f - shininess) * 128.0f;
}

// The importer owns the scene and frees it on return, so importNode and importMesh copy out all
// they keep. A current GL context is needed, because building the meshes and textures uploads
// them.
std::shared_ptr<GeometryObject> importModel(const std::string& path) {
    std::vector<MeshTexture>& textures = loadedTextures();
    Assimp::Importer importer;
    // Flipping the texture coordinates fits them to images whose first row is the top one, which
    // is how SOIL hands them to glTexImage2D.
    const aiScene* scene = importer.ReadFile(path.c_str(), aiProcess_Triangulate | aiProcess_FlipUVs);
    if (!scene || !scene->mRootNode) {
        // Assimp's reason alone does not always say which file it was reading.
        std::cerr << "ERROR::ASSIMP:: " << path << ": " << importer.GetErrorString() << std::endl;
        return nullptr;
    }
    return importNode(scene->mRootNode, scene, textures, modelDirectory(path), path);
}

// Works depth first: the node's own meshes, then each child with its whole subtree. The transform
// is relative to the parent node, so the tree must keep its nesting for the pieces to stand where
// the file puts them.
std::shared_ptr<GeometryObject> importNode(const aiNode* node, const aiScene* scene,
                                           std::vector<MeshTexture>& loadedTextures, const std::string& directory,
                                           const std::string& modelPath) {
    auto object = std::make_shared<GeometryObject>(toGlm(node->mTransformation));
    object->name = node->mName.C_Str();
    object->meshes.reserve(node->mNumMeshes);
    for (unsigned int i = 0; i < node->mNumMeshes; ++i) {
        // A node holds indices into the scene's mesh list, not meshes. A mesh named by two nodes
        // is imported and uploaded once for each, while its textures come from the cache the
        // second time.
        object->meshes.push_back(
            importMesh(scene->mMeshes[node->mMeshes[i]], scene, loadedTextures, directory, modelPath));
    }
    for (unsigned int i = 0; i < node->mNumChildren; ++i) {
        object->addChild(importNode(node->mChildren[i], scene, loadedTextures, directory, modelPath));
    }
    return object;
}

Mesh importMesh(const aiMesh* mesh, const aiScene* scene, std::vector<MeshTexture>& loadedTextures,
                const std::string& directory, const std::string& modelPath) {
    const std::vector<Vertex> vertices = readVertices(mesh, modelPath);
    const std::vector<std::uint32_t> indices = readIndices(mesh);
    const aiMaterial* material = scene->mMaterials[mesh->mMaterialIndex];
    const MaterialValues values = readMaterial(material);
    std::vector<MeshTexture> textures;
    // The order decides the role of a shared image: a path first met as diffuse keeps
    // "texture_diffuse" even when the same material names it again as specular. It does not order
    // the finished mesh's textures, which Mesh sorts by id.
    const std::pair<aiTextureType, const char*> kinds[] = {{aiTextureType_DIFFUSE, "texture_diffuse"},
                                                           {aiTextureType_SPECULAR, "texture_specular"},
                                                           {aiTextureType_NORMALS, "texture_normal"}};
    for (const auto& [type, typeName] : kinds) {
        std::vector<MeshTexture> ofType = collectMaterialTextures(material, type, typeName, loadedTextures, directory);
        textures.insert(textures.end(), ofType.begin(), ofType.end());
    }
    // The exponent is passed twice, by itself and inside the default material, so the two start
    // out equal.
    return Mesh(vertices, indices, textures, values.shadingModel, values.defaultMaterial.shininess,
                values.defaultMaterial);
}
