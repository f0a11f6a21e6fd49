// Glyph quad layout.
#include "text/glyph_layout.h"

GlyphQuad layoutGlyph(const Glyph& g, float x, float y, float scale) {
    float xpos = x + static_cast<float>(g.bearing[0]) * scale;
    // The part below the baseline, in whole pixels before scaling (a descender such as 'g').
    float ypos = y - static_cast<float>(g.size[1] - g.bearing[1]) * scale;
    float w = static_cast<float>(g.size[0]) * scale;
    float h = static_cast<float>(g.size[1]) * scale;
    GlyphQuad quad{};
    quad.vertices = {{{xpos, ypos + h, 0.0f, 0.0f},
                      {xpos, ypos, 0.0f, 1.0f},
                      {xpos + w, ypos, 1.0f, 1.0f},
                      {xpos, ypos + h, 0.0f, 0.0f},
                      {xpos + w, ypos, 1.0f, 1.0f},
                      {xpos + w, ypos + h, 1.0f, 0.0f}}};
    // Whole pixels only: the 26.6 fraction is dropped.
    quad.advance = static_cast<float>(g.advance >> 6) * scale;
    return quad;
}
