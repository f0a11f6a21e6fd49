// Reading the rules' world from the world data.
#include "check/world_data.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <iostream>
#include <memory>

namespace {

// The flags the game's model import reads with, so the hulls' files give the same meshes.
const unsigned int importFlags = aiProcess_Triangulate | aiProcess_FlipUVs;

struct HullFile {
    const aiScene* scene = nullptr;
    glm::mat4 root;
    const std::string& path;
};

// Depth first, children in the file's order; every hull gets the file root's matrix itself.
void visitNode(const aiNode* node, const HullFile& file, std::vector<CollisionHull>& out, std::size_t& added) {
    // One hull per mesh, each with its own mesh's planes only: the planes of two meshes together
    // would bound the intersection of both solids.
    for (unsigned int i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh* mesh = file.scene->mMeshes[node->mMeshes[i]];
        if (!mesh->HasNormals()) {
            std::cerr << "ERROR::HULLS:: mesh \"" << mesh->mName.C_Str() << "\" in \"" << file.path
                      << "\" has no normals and gives no hull" << std::endl;
            continue;
        }
        std::vector<glm::vec3> positions(mesh->mNumVertices), normals(mesh->mNumVertices);
        for (unsigned int v = 0; v < mesh->mNumVertices; ++v) {
            positions[v] = glm::vec3(mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z);
            normals[v] = glm::vec3(mesh->mNormals[v].x, mesh->mNormals[v].y, mesh->mNormals[v].z);
        }
        CollisionHull hull;
        hull.transform = toGlm(node->mTransformation);
        hull.rootTransform = file.root;
        addMeshPlanes(positions, normals, hull.planes);
        out.push_back(std::move(hull));
        ++added;
    }
    for (unsigned int i = 0; i < node->mNumChildren; ++i) visitNode(node->mChildren[i], file, out, added);
}

// A model's node tree, or none with the problem.
struct NodeFile {
    std::unique_ptr<Assimp::Importer> importer = std::make_unique<Assimp::Importer>();
    const aiNode* root = nullptr;
};

NodeFile readNodes(const char* path, std::string& problem) {
    NodeFile file;
    const aiScene* scene = file.importer->ReadFile(path, importFlags);
    if (!scene || !scene->mRootNode) {
        std::cerr << "ERROR::ASSIMP:: " << path << ": " << file.importer->GetErrorString() << std::endl;
        problem = std::string("ERROR: Could not load model ") + path;
    } else {
        file.root = scene->mRootNode;
    }
    return file;
}

const aiNode* childAt(const aiNode* node, unsigned int index) {
    return node && index < node->mNumChildren ? node->mChildren[index] : nullptr;
}

// The obstacle's turning parts A, A0, A1, B, B0, B1 as they stand in its file.
bool readObstaclePose(const aiNode* root, ObstaclePose& pose) {
    const aiNode* a = childAt(root, 0);
    const aiNode* b = childAt(root, 1);
    const aiNode* parts[] = {a, childAt(a, 0), childAt(a, 1), b, childAt(b, 0), childAt(b, 1)};
    pose.resize(obstacleHullCount);
    for (std::size_t i = 0; i < pose.size(); ++i) {
        if (!parts[i]) return false;
        pose[i] = toGlm(parts[i]->mTransformation);
    }
    return true;
}

std::vector<glm::vec3> ringCentres(const aiNode* markers) {
    std::vector<glm::vec3> rings;
    for (unsigned int i = 0; i < markers->mNumChildren; ++i) {
        rings.push_back(ringCentre(toGlm(markers->mTransformation), toGlm(markers->mChildren[i]->mTransformation)));
    }
    return rings;
}

}  // namespace

glm::mat4 toGlm(const aiMatrix4x4& m) {
    glm::mat4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) result[column][row] = m[row][column];
    }
    return result;
}

std::size_t loadCollisionHulls(const std::string& path, std::vector<CollisionHull>& out) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.c_str(), importFlags);
    if (!scene || !scene->mRootNode) {
        // Assimp's reason alone does not always say which file it was reading.
        std::cerr << "ERROR::ASSIMP:: " << path << ": " << importer.GetErrorString() << std::endl;
        return 0;
    }
    std::size_t added = 0;
    HullFile file{scene, toGlm(scene->mRootNode->mTransformation), path};
    visitNode(scene->mRootNode, file, out, added);
    return added;
}

std::vector<CollisionHull> loadRulesHulls(std::string& problem) {
    // Without the stadium's bounds the player and the ball would fly out of the stadium, and the
    // obstacle's six hulls are paired with its six turning parts: anything else cannot be played.
    std::vector<CollisionHull> hulls;
    if (loadCollisionHulls(boundsPath, hulls) == 0) {
        problem = std::string("ERROR: The stadium bounds give no hulls: ") + boundsPath;
        return {};
    }
    std::vector<CollisionHull> obstacleHulls;
    loadCollisionHulls(obstacleBoundsPath, obstacleHulls);
    if (obstacleHulls.size() != obstacleHullCount) {
        problem = std::string("ERROR: The obstacle bounds need exactly six hulls: ") + obstacleBoundsPath;
        return {};
    }
    hulls.insert(hulls.end(), obstacleHulls.begin(), obstacleHulls.end());
    return hulls;
}

std::optional<RulesWorld> loadRulesWorld(float mouseSensitivity, std::string& problem) {
    const NodeFile stadium = readNodes(stadiumPath, problem);
    if (!stadium.root) return std::nullopt;
    const NodeFile markers = readNodes(goalMarkersPath, problem);
    if (!markers.root) return std::nullopt;
    std::vector<CollisionHull> hulls = loadRulesHulls(problem);
    if (hulls.empty()) return std::nullopt;
    const NodeFile obstacle = readNodes(obstaclePath, problem);
    if (!obstacle.root) return std::nullopt;
    ObstaclePose pose;
    if (!readObstaclePose(obstacle.root, pose)) {
        problem = std::string("ERROR: The obstacle needs two parts with two parts each: ") + obstaclePath;
        return std::nullopt;
    }
    return rulesWorldOf(toGlm(stadium.root->mTransformation), ringCentres(markers.root), pose, std::move(hulls),
                        mouseSensitivity);
}
