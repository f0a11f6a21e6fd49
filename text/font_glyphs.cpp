// FreeType rasterising and text measurement.
#include "text/font_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <iostream>

// Turns a font file into per-character bitmaps and metrics, and measures strings from those
// metrics. Rasterising yields a map keyed by character code; the metrics loader runs the same pass
// and keeps just the measurements, which text measurement then takes as input. A library or face
// that fails to open gives an empty map, while a single character that fails to load is merely
// absent from it.
std::map<char, RasterGlyph> rasteriseGlyphs(const char* fontPath) {
    std::map<char, RasterGlyph> glyphs;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        std::cout << "ERROR::FREETYPE: Could not init FreeType Library" << std::endl;
        return glyphs;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath, 0, &face)) {
        std::cout << "ERROR::FREETYPE: Failed to load font \"" << fontPath << '"' << std::endl;
        FT_Done_FreeType(library);
        return glyphs;
    }
    // Width 0 means "same as height", so glyphs are rendered at a nominal 48 pixels and all
    // metrics are relative to that size.
    FT_Set_Pixel_Sizes(face, 0, 48);
    if (FT_Load_Char(face, 'X', FT_LOAD_RENDER)) {
        std::cout << "ERROR::FREETYTPE: Failed to load Glyph" << std::endl;
    }

    for (unsigned char c = 0; c < 128; ++c) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER)) {
            std::cout << "ERROR::FREETYTPE: Failed to load Glyph" << std::endl;
            continue;
        }
        // The face owns this slot and the next FT_Load_Char overwrites it, so pixels and metrics
        // must be copied out within this iteration.
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        RasterGlyph glyph;
        glyph.metrics.size[0] = static_cast<int>(bitmap.width);
        glyph.metrics.size[1] = static_cast<int>(bitmap.rows);
        glyph.metrics.bearing[0] = slot->bitmap_left;
        glyph.metrics.bearing[1] = slot->bitmap_top;
        // FreeType gives the advance in 1/64 pixel, and it is stored unconverted: 1920 means 30
        // pixels.
        glyph.metrics.advance = static_cast<std::uint32_t>(slot->advance.x);
        // Rows may be padded (pitch); the upload wants them tight.
        glyph.bitmap.reserve(static_cast<size_t>(bitmap.width) * bitmap.rows);
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            // With width 5 and pitch 8, rows start at bytes 0, 8 and 16, and 5 bytes are taken
            // from each.
            const unsigned char* start = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            glyph.bitmap.insert(glyph.bitmap.end(), start, start + bitmap.width);
        }
        glyphs.emplace(static_cast<char>(c), std::move(glyph));
    }

    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return glyphs;
}

std::map<char, Glyph> loadGlyphMetrics(const char* fontPath) {
    std::map<char, Glyph> metrics;
    for (const auto& [c, glyph] : rasteriseGlyphs(fontPath)) metrics.emplace(c, glyph.metrics);
    return metrics;
}

TextBox measureText(const std::map<char, Glyph>& glyphs, const std::string& text, float scale) {
    TextBox box;
    bool any = false;
    float x = 0.0f;
    for (char c : text) {
        // As the renderer does: a code without a glyph draws nothing and moves nothing.
        const auto found = glyphs.find(c);
        const Glyph glyph = found == glyphs.end() ? Glyph{} : found->second;
        const GlyphQuad quad = layoutGlyph(glyph, x, 0.0f, scale);
        // A glyph without area, such as a space, leaves the box alone but still moves the pen
        // below.
        if (glyph.size[0] > 0 && glyph.size[1] > 0) {
            const float left = quad.vertices[1][0];
            const float bottom = quad.vertices[1][1];
            const float right = quad.vertices[2][0];
            const float top = quad.vertices[0][1];
            // The first inked glyph seeds the box, so the origin is not pulled in when the ink
            // starts at, say, 3.
            if (!any) {
                box.left = left;
                box.right = right;
                box.bottom = bottom;
                box.top = top;
                any = true;
            } else {
                box.left = std::min(box.left, left);
                box.right = std::max(box.right, right);
                box.bottom = std::min(box.bottom, bottom);
                box.top = std::max(box.top, top);
            }
        }
        x += quad.advance;
    }
    box.advance = x;
    return box;
}
