// Loading material textures with SOIL, once per distinct path.
#include "assets/textures.h"

#include <SOIL/SOIL.h>

#include <algorithm>
#include <iostream>

namespace {

// Magenta stands out on screen where an image is missing.
const unsigned char placeholderPixel[3] = {255, 0, 255};

// Uploads the decoded image, or the placeholder when decoding failed, to the bound texture.
void uploadImage(const unsigned char* pixels, int width, int height, const std::string& fileName) {
    if (!pixels) {
        std::cerr << "ERROR::TEXTURE:: could not load \"" << fileName << "\": " << SOIL_last_result() << std::endl;
        pixels = placeholderPixel;
        width = 1;
        height = 1;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

}  // namespace

GLuint loadTextureFile(const char* path, const std::string& directory) {
    const std::string fileName = directory + "/" + path;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    int width = 0;
    int height = 0;
    unsigned char* pixels = SOIL_load_image(fileName.c_str(), &width, &height, nullptr, SOIL_LOAD_RGB);
    glBindTexture(GL_TEXTURE_2D, texture);
    uploadImage(pixels, width, height, fileName);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (pixels) SOIL_free_image_data(pixels);
    return texture;
}

std::vector<MeshTexture> collectMaterialTextures(const aiMaterial* material, aiTextureType type,
                                                 const std::string& typeName,
                                                 std::vector<MeshTexture>& loadedTextures,
                                                 const std::string& directory) {
    std::vector<MeshTexture> result;
    for (unsigned int i = 0; i < aiGetMaterialTextureCount(material, type); ++i) {
        aiString path;
        aiGetMaterialTexture(material, type, i, &path);
        const std::string key = path.C_Str();
        auto cached = std::find_if(loadedTextures.begin(), loadedTextures.end(),
                                   [&](const MeshTexture& texture) { return texture.path == key; });
        if (cached != loadedTextures.end()) {
            result.push_back(*cached);  // keeps the role it was first loaded with
            continue;
        }
        MeshTexture texture{loadTextureFile(path.C_Str(), directory), typeName, key};
        result.push_back(texture);
        loadedTextures.push_back(texture);
    }
    return result;
}
