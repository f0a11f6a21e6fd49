// Loading material textures with SOIL, once per distinct path.
#include "assets/textures.h"

#include <SOIL/SOIL.h>

#include <algorithm>
#include <iostream>

namespace {

// Magenta stands out on screen where an image is missing.
const unsigned char placeholderPixel[3] = {255, 0, 255};

}  // namespace

void uploadImageFile(const std::string& fileName, int channels, const unsigned char* placeholder) {
    // One value serves as both the texture's internal format and the layout of the pixels, which
    // holds because SOIL is told to deliver exactly these channels.
    const GLenum format = channels == SOIL_LOAD_RGBA ? GL_RGBA : GL_RGB;
    int width = 0;
    int height = 0;
    unsigned char* pixels = SOIL_load_image(fileName.c_str(), &width, &height, nullptr, channels);
    if (!pixels) {
        std::cerr << "ERROR::TEXTURE:: could not load \"" << fileName << "\": " << SOIL_last_result() << std::endl;
        // The caller's texture still gets a complete level 0, so the mipmaps and parameters set
        // afterwards work as they do for a real image.
        glTexImage2D(GL_TEXTURE_2D, 0, format, 1, 1, 0, format, GL_UNSIGNED_BYTE, placeholder);
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    // OpenGL has copied the pixels by the time glTexImage2D returns, so they can be freed here.
    SOIL_free_image_data(pixels);
}

GLuint loadTextureFile(const char* path, const std::string& directory) {
    const std::string fileName = directory + "/" + path;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // uploadImageFile writes to whatever texture is bound, so the new one must be bound before the
    // call.
    glBindTexture(GL_TEXTURE_2D, texture);
    uploadImageFile(fileName, SOIL_LOAD_RGB, placeholderPixel);
    // Mipmaps are made from level 0 and so must follow the upload. The minifying filter below
    // reads them; without the full chain the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

std::vector<MeshTexture> collectMaterialTextures(const aiMaterial* material, aiTextureType type,
                                                 const std::string& typeName, std::vector<MeshTexture>& loadedTextures,
                                                 const std::string& directory) {
    std::vector<MeshTexture> result;
    for (unsigned int i = 0; i < aiGetMaterialTextureCount(material, type); ++i) {
        aiString path;
        aiGetMaterialTexture(material, type, i, &path);
        const std::string key = path.C_Str();
        // The search compares paths alone, neither the type nor the directory.
        auto cached = std::find_if(loadedTextures.begin(), loadedTextures.end(),
                                   [&](const MeshTexture& texture) { return texture.path == key; });
        if (cached != loadedTextures.end()) {
            result.push_back(*cached);  // keeps the role it was first loaded with
            continue;
        }
        MeshTexture texture{loadTextureFile(path.C_Str(), directory), typeName, key};
        result.push_back(texture);
        // A placeholder is cached like a loaded image, so a file that failed is reported once and
        // not tried again for the same path. The result and the cache hold separate records naming
        // one GL texture.
        loadedTextures.push_back(texture);
    }
    return result;
}
