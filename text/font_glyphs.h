// A font's glyphs read with FreeType, bitmaps and metrics, without GL: the renderer uploads them,
// layouts measure text with them.
#pragma once

#include "text/glyph_layout.h"

#include <map>
#include <string>
#include <vector>

struct RasterGlyph {
    Glyph metrics;                      // textureId stays 0 here
    std::vector<unsigned char> bitmap;  // rows of metrics.size[0] bytes, top row first
};

// Codes 0..127 at a pixel height of 48. A font that does not load prints its error line and
// gives an empty table; a single glyph that fails prints its line and is left out.
std::map<char, RasterGlyph> rasteriseGlyphs(const char* fontPath);

// The metrics alone, as the renderer keeps them.
std::map<char, Glyph> loadGlyphMetrics(const char* fontPath);

// The room a text takes when drawn with the pen at (0, 0): the union of its glyph quads, in
// pixels, y up from the baseline. An empty or invisible text has an empty box at the pen.
struct TextBox {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float advance = 0.0f;  // where the pen ends
};

TextBox measureText(const std::map<char, Glyph>& glyphs, const std::string& text, float scale);
