// The texture record a mesh carries: a GL texture, its role in the material and the path that named it.
#pragma once

#include <GL/glew.h>

#include <string>

// A plain value: copies name the same GL texture.
struct MeshTexture {
    GLuint id = 0;
    std::string type;  // "texture_diffuse", "texture_specular" or "texture_normal"
    std::string path;  // exactly as the material names it; the key of the texture cache
};
