// Material textures: Assimp texture references turned into cached, mipmapped GL textures.
#pragma once

#include "assets/mesh_texture.h"

#include <assimp/material.h>

#include <string>
#include <vector>

// The textures of one type of a material, in the material's order. A path already in
// loadedTextures hands out a copy of that record; a new path is loaded and appended.
std::vector<MeshTexture> collectMaterialTextures(const aiMaterial* material, aiTextureType type,
                                                 const std::string& typeName, std::vector<MeshTexture>& loadedTextures,
                                                 const std::string& directory);

// Decodes the image file with SOIL into level 0 of the texture bound to GL_TEXTURE_2D, forcing
// the channels (SOIL_LOAD_RGB or SOIL_LOAD_RGBA). A file that does not decode is reported on
// standard error and becomes one texel of the placeholder (as many bytes as channels), so no
// size is ever made up.
void uploadImageFile(const std::string& fileName, int channels, const unsigned char* placeholder);

// Loads directory + "/" + path as an RGB texture with mipmaps; leaves GL_TEXTURE_2D unbound.
// A file that does not decode is reported on standard error and gets a 1 x 1 placeholder.
GLuint loadTextureFile(const char* path, const std::string& directory);
