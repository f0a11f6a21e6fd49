// A small COLLADA 1.4.1 writer: materials, meshes on a node tree, written as plain XML with fixed number formatting.
#pragma once

#include "worldgen/mesh.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

enum class Shading { Phong, Blinn };

struct Material {
    std::string name;
    Shading shading = Shading::Phong;
    std::string diffuseTexture;  // path relative to the model's folder; empty: the colour below
    glm::vec3 diffuse{0.8f};
    std::string specularTexture;  // empty: the colour below
    glm::vec3 specular{0.2f};
    float exponent = 32.0f;  // Blinn-Phong exponent the game should end up with
};

struct MeshPart {
    Mesh mesh;
    std::string material;  // a Material's name
};

struct Node {
    std::string name;  // written as id and name; the importer names nodes by id
    glm::mat4 transform{1.0f};
    std::vector<MeshPart> parts;  // each part becomes one mesh of this node
    std::vector<Node> children;
};

struct Document {
    float unitMeter = 1.0f;  // the importer scales the root by this
    std::vector<Material> materials;
    std::vector<Node> nodes;  // the top-level nodes: children of the imported root
};

// The shininess value to write for a wanted exponent: the game's import turns shininess s
// into the exponent (1 - s) * 128.
float shininessForExponent(float exponent);

std::string toCollada(const Document& document);
// Writes the document; returns false (and says why on standard error) on failure.
bool writeCollada(const std::string& path, const Document& document);
