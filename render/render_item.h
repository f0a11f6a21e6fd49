// Render items and the order in which the renderer keeps them.
#pragma once

#include "assets/mesh.h"
#include "assets/mesh_texture.h"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// One mesh to draw in this frame, with its owner's world matrix and world-space sphere.
struct RenderItem {
    std::int32_t shadingModel = 3;
    GLuint vao = 0;
    std::uint32_t indexCount = 0;
    std::vector<MeshTexture> textures;  // sorted by id, ascending
    DefaultMaterial defaultMaterial;
    glm::mat4 model;
    float shininess = 0.0f;
    glm::vec3 worldCentre;
    float boundingRadius = 0.0f;
    bool luminanceOnly = false;
    // Lies behind everything else (the sky around the stadium): drawn first, without the depth test.
    bool background = false;
    // Shared-texture counts recorded for the links to the neighbours; -1 while never set.
    std::int32_t sharedWithPrevious = -1;
    std::int32_t sharedWithNext = -1;
};

// What a scene program needs to fetch for an item: a program compiled for one kind fetches
// nothing the others use. Any: the program as its files give it, the uniforms deciding.
enum class SurfaceKind { Any, Untextured, Diffuse, DiffuseAndSpecular, Unlit, UnlitUntextured };
SurfaceKind surfaceKind(const RenderItem& item);
// The definitions that compile the scene program for one kind (see Shaders/blinn_fragment.frag).
std::string surfaceDefinitions(SurfaceKind kind);

// Whether a model matrix turns its mesh inside out (a negative determinant), which flips the
// winding that tells front faces from back faces.
bool mirrorsWinding(const glm::mat4& model);

// The number of texture names both items use, by one merge walk over their sorted lists.
std::int32_t sharedTextureCount(const RenderItem& a, const RenderItem& b);

// Inserts the item so that items of one shading model stay together and items that share
// textures sit next to each other, updating the link scores of the neighbours.
void insertRenderItem(std::list<RenderItem>& items, RenderItem item);
