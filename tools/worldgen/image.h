// Images built in floating point and saved as 8-bit PNG through libpng, plus tileable noise.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct Image {
    Image(int width, int height, bool alpha);

    int width;
    int height;
    bool alpha;
    std::vector<glm::vec4> pixels;  // row 0 is the top row, as PNG stores it

    glm::vec4& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    const glm::vec4& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Saves as 8-bit RGB or RGBA with values clamped to [0, 1]; false (and a line on standard
// error) on failure. libpng writes no time stamp, so equal images give equal files.
bool writePng(const std::string& path, const Image& image);

// Deterministic hash of a lattice point to [0, 1).
float latticeValue(int x, int y, std::uint32_t seed);
// Smooth value noise in [0, 1) that repeats every periodX by periodY lattice cells.
float valueNoise(float x, float y, int periodX, int periodY, std::uint32_t seed);
// Sum of octaves of value noise, each twice as fine and half as strong; in [0, 1).
float fractalNoise(float x, float y, int periodX, int periodY, int octaves, std::uint32_t seed);

float smoothstep(float edge0, float edge1, float x);
