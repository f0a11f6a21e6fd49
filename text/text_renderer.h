// Screen-space text in one TrueType font: glyphs rasterised once, one textured quad per character.
#pragma once

#include "render/shader.h"
#include "text/glyph_layout.h"

#include <GL/glew.h>
#include <glm/vec4.hpp>

#include <map>
#include <string>

class TextRenderer {
public:
    // Rasterises codes 0..127 of the font at a pixel height of 48. A font that does not load
    // leaves an empty glyph table (text then draws nothing), and the global GL state the game
    // relies on (unpack alignment 1, alpha blending) is set all the same.
    explicit TextRenderer(const char* fontPath);

    // Draws the text with the pen starting at (x, y) window pixels, y the baseline from the bottom.
    void renderText(const Shader& shader, const std::string& text, float x, float y, float scale,
                    const glm::vec4& color);

    std::map<char, Glyph> glyphs;  // keys compare as signed 8-bit values
    GLuint vao = 0;
    GLuint vbo = 0;

private:
    void rasteriseFont(const char* fontPath);
};
