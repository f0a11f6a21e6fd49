// Where one character's quad lands on screen: the text layout as plain numbers.
#pragma once

#include <array>
#include <cstdint>

struct Glyph {
    unsigned int textureId = 0;
    int size[2] = {0, 0};       // bitmap width and rows, pixels
    int bearing[2] = {0, 0};    // left, top: pen to bitmap left edge, baseline up to the top row
    std::uint32_t advance = 0;  // 26.6 fixed point, as FreeType reports it
};

struct GlyphQuad {
    // Two triangles of (x, y, u, v); the bitmap's first row (the glyph's top) is at v = 0.
    std::array<std::array<float, 4>, 6> vertices;
    // The pen's move to the next character, in pixels.
    float advance;
};

// The quad of glyph g drawn with the pen at (x, y) (y is the baseline) and the given scale.
GlyphQuad layoutGlyph(const Glyph& g, float x, float y, float scale);
