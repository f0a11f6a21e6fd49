// Glyph quads and pen movement on plain values.
#include "text/glyph_layout.h"

#include <gtest/gtest.h>

namespace {

// The bearing runs from the pen to the bitmap's left edge and top row; the advance is in 1/64
// pixel, hence the factor 64 in the callers.
Glyph glyph(int width, int rows, int left, int top, unsigned advance) {
    Glyph g;
    g.size[0] = width;
    g.size[1] = rows;
    g.bearing[0] = left;
    g.bearing[1] = top;
    g.advance = advance;
    return g;
}

TEST(GlyphLayout, QuadCoversTheBitmapWithItsTopRowAtVZero) {
    // Left is 100 + 2 = 102, right 102 + 20 = 122, top 50 + 30 = 80 and bottom 80 - 30 = 50.
    GlyphQuad q = layoutGlyph(glyph(20, 30, 2, 30, 24 * 64), 100.0f, 50.0f, 1.0f);
    // (x, y, u, v) of the two triangles
    const float expected[6][4] = {{102, 80, 0, 0}, {102, 50, 0, 1}, {122, 50, 1, 1},
                                  {102, 80, 0, 0}, {122, 50, 1, 1}, {122, 80, 1, 0}};
    for (int v = 0; v < 6; ++v) {
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(q.vertices[v][k], expected[v][k]) << v << "," << k;
    }
    EXPECT_FLOAT_EQ(q.advance, 24.0f);
}

TEST(GlyphLayout, HalfScaleHalvesQuadAndAdvanceFromTheSameStart) {
    Glyph g = glyph(20, 30, 2, 30, 24 * 64);
    GlyphQuad full = layoutGlyph(g, 10.0f, 10.0f, 1.0f);
    GlyphQuad half = layoutGlyph(g, 10.0f, 10.0f, 0.5f);
    // The bearing is scaled, the pen position is not: 10 + 2 x 0.5 = 11.
    EXPECT_FLOAT_EQ(half.vertices[0][0], 11.0f);
    EXPECT_FLOAT_EQ(half.vertices[2][0] - half.vertices[0][0], (full.vertices[2][0] - full.vertices[0][0]) / 2);
    EXPECT_FLOAT_EQ(half.vertices[0][1] - half.vertices[1][1], 15.0f);
    EXPECT_FLOAT_EQ(half.advance, 12.0f);
}

TEST(GlyphLayout, DescenderReachesBelowTheBaseline) {
    // A 'g': 25 rows of which 18 above the baseline.
    GlyphQuad q = layoutGlyph(glyph(18, 25, 1, 18, 20 * 64), 0.0f, 100.0f, 2.0f);
    // 25 - 18 = 7 rows hang below the baseline; at scale 2 the bottom is at 86 and the top 50
    // higher, at 136.
    EXPECT_FLOAT_EQ(q.vertices[1][1], 100.0f - 7 * 2.0f);
    EXPECT_FLOAT_EQ(q.vertices[0][1], 100.0f - 14.0f + 50.0f);
}

TEST(GlyphLayout, AdvanceDropsTheFraction) {
    EXPECT_FLOAT_EQ(layoutGlyph(glyph(0, 0, 0, 0, 1727), 0, 0, 1.0f).advance, 26.0f);  // 26.98 px
    // The fraction goes before the scale applies: 26 x 0.5 = 13, not 13.49.
    EXPECT_FLOAT_EQ(layoutGlyph(glyph(0, 0, 0, 0, 1727), 0, 0, 0.5f).advance, 13.0f);
}

// With no size and no bearing all six vertices fall on the pen.
TEST(GlyphLayout, AllZeroGlyphDrawsNothingAndKeepsThePen) {
    GlyphQuad q = layoutGlyph(Glyph{}, 40.0f, 60.0f, 1.5f);
    for (const auto& v : q.vertices) {
        EXPECT_FLOAT_EQ(v[0], 40.0f);
        EXPECT_FLOAT_EQ(v[1], 60.0f);
    }
    EXPECT_FLOAT_EQ(q.advance, 0.0f);
}

}  // namespace
