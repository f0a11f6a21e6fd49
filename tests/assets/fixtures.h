// Small COLLADA models and PNG images that the tests write at run time.
#pragma once

#include "tests/support/captured_stream.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

struct DaeMaterial {
    std::string id;
    std::string shading = "phong";  // the effect element: "phong", "blinn", ...
    std::string diffuseColor;       // "r g b a"; empty: white
    std::string diffuseTexture;     // image paths as the material names them; empty: none
    std::string specularTexture;
    std::string normalTexture;
    std::string shininess;  // empty: left out
};

// Geometries available to nodes: "tri" (normals and texture coordinates, v = 0, 0.25, 1)
// and "bare" (positions only).
struct DaeNode {
    std::string id;
    std::string matrix;  // sixteen numbers, row by row; empty: none
    std::vector<std::string> geometries;
    std::string material;  // bound to every geometry of the node; empty: none bound
    std::vector<DaeNode> children;
};

// A COLLADA document with a unit of one metre and Y up, so the root node's transform is the identity.
std::string colladaText(const std::vector<DaeMaterial>& materials, const std::vector<DaeNode>& nodes);

// Writes an 8-bit RGB PNG (creating folders); rgb holds width * height * 3 bytes, top row first.
void writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);

// Collects what is written to std::cerr while it lives.
class CapturedStderr : public CapturedStream {
public:
    CapturedStderr() : CapturedStream(std::cerr) {}
};
