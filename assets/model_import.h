// COLLADA model import: one GeometryObject per Assimp node, one Mesh per Assimp mesh.
#pragma once

#include "assets/mesh.h"
#include "assets/mesh_texture.h"
#include "scene/geometry_object.h"

#include <assimp/matrix4x4.h>
#include <assimp/mesh.h>
#include <assimp/scene.h>
#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <vector>

// The texture cache shared by every import of the run: one record per distinct path, in load order.
std::vector<MeshTexture>& loadedTextures();

// The tree of a model file, or an empty pointer (after an "ERROR::ASSIMP:: " line naming the
// file on standard error) when the file does not import.
std::shared_ptr<GeometryObject> importModel(const std::string& path);

// modelPath is only used to name the file in diagnostics.
std::shared_ptr<GeometryObject> importNode(const aiNode* node, const aiScene* scene,
                                           std::vector<MeshTexture>& loadedTextures, const std::string& directory,
                                           const std::string& modelPath);
Mesh importMesh(const aiMesh* mesh, const aiScene* scene, std::vector<MeshTexture>& loadedTextures,
                const std::string& directory, const std::string& modelPath);

// The part of the path before its last '/', or the whole path when it has none.
std::string modelDirectory(const std::string& path);

// The lighting exponent of an Assimp shininess s: (1 - s) * 128.
float shininessExponent(float shininess);
