// Text renderer on FreeType and one dynamic quad buffer.
#include "text/text_renderer.h"

#include "core/view_size.h"
#include "render/uniforms.h"
#include "text/font_glyphs.h"

#include <glm/gtc/matrix_transform.hpp>

#include <iostream>

namespace {

const int quadBytes = static_cast<int>(sizeof(float)) * 6 * 4;

GLuint uploadGlyphBitmap(const std::vector<unsigned char>& bitmap, int width, int rows) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, width, rows, 0, GL_RED, GL_UNSIGNED_BYTE,
                 bitmap.empty() ? nullptr : bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

}  // namespace

TextRenderer::TextRenderer(const char* fontPath) {
    // Glyph bitmaps have rows of any byte width. The rest of the game relies on this tight
    // packing from the first text renderer on, as it does on the alpha blending below.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    rasteriseFont(fontPath);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, quadBytes, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

void TextRenderer::rasteriseFont(const char* fontPath) {
    for (auto& [c, raster] : rasteriseGlyphs(fontPath)) {
        Glyph glyph = raster.metrics;
        glyph.textureId = uploadGlyphBitmap(raster.bitmap, glyph.size[0], glyph.size[1]);
        glyphs.emplace(c, glyph);
    }
}

void TextRenderer::renderText(const Shader& shader, const std::string& text, float x, float y, float scale,
                              const glm::vec4& color) {
    glUseProgram(shader.program);
    setUniform(shader.program, "textColor", color);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glm::mat4 projection =
        glm::ortho(0.0f, static_cast<float>(viewSize.width), 0.0f, static_cast<float>(viewSize.height), -1.0f, 1.0f);
    setUniform(shader.program, "projection", projection);

    for (char c : text) {
        // A code without a glyph gets an all-zero entry: nothing visible, no pen movement.
        const Glyph& glyph = glyphs[c];
        GlyphQuad quad = layoutGlyph(glyph, x, y, scale);
        glBindTexture(GL_TEXTURE_2D, glyph.textureId);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, quadBytes, quad.vertices.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        x += quad.advance;
    }

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}
