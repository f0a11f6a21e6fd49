// The text renderer under a real context: set-up state, glyph table, drawing into pixels.
#include "tests/support/captured_stream.h"
#include "tests/support/gl_fixture.h"
#include "text/text_renderer.h"

#include <iostream>
#include <sstream>

namespace {

const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const char* textVertex = VORTBALL_SOURCE_DIR "/Shaders/text.vert";
const char* textFragment = VORTBALL_SOURCE_DIR "/Shaders/text.frag";

// A cleared 1280 x 960 colour target (the text's projection spans the default window) bound
// while it lives.
class ClearedTarget {
public:
    ClearedTarget() {
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1280, 960, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glViewport(0, 0, 1280, 960);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~ClearedTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colour_);
    }
    ClearedTarget(const ClearedTarget&) = delete;
    ClearedTarget& operator=(const ClearedTarget&) = delete;

private:
    GLuint colour_ = 0;
    GLuint framebuffer_ = 0;
};

class TextRendererTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }

    void expectGlobalState() {
        GLint alignment = 0, src = 0, dst = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glGetIntegerv(GL_BLEND_SRC_RGB, &src);
        glGetIntegerv(GL_BLEND_DST_RGB, &dst);
        EXPECT_EQ(alignment, 1);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(src, GL_SRC_ALPHA);
        EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    }
};

TEST_F(TextRendererTest, SetUpRasterisesAsciiAndFixesGlobalState) {
    TextRenderer text(fontPath);
    expectGlobalState();
    EXPECT_EQ(text.glyphs.size(), 128u);
    const Glyph& x = text.glyphs.at('X');
    EXPECT_GT(x.size[0], 20);
    EXPECT_GT(x.size[1], 30);
    EXPECT_EQ(x.bearing[1], x.size[1]);  // a capital sits on the baseline
    const Glyph& space = text.glyphs.at(' ');
    EXPECT_EQ(space.size[0], 0);
    EXPECT_GT(space.advance, 0u);
    const Glyph& g = text.glyphs.at('g');
    EXPECT_GT(g.size[1], g.bearing[1]);  // descender
}

TEST_F(TextRendererTest, MissingFontLeavesAUsableRendererAndTheGlobalState) {
    std::string printed;
    std::unique_ptr<TextRenderer> renderer;
    {
        CapturedStream out(std::cout);
        renderer = std::make_unique<TextRenderer>("no/such/font.ttf");
        printed = out.text();
    }
    TextRenderer& text = *renderer;
    EXPECT_EQ(printed, "ERROR::FREETYPE: Failed to load font \"no/such/font.ttf\"\n");
    EXPECT_TRUE(text.glyphs.empty());
    expectGlobalState();
    EXPECT_NE(text.vao, 0u);
    Shader shader(textVertex, textFragment);
    text.renderText(shader, "Score: 1", 10, 10, 1.0f, glm::vec4(1.0f));  // draws nothing, no error
}

TEST_F(TextRendererTest, DrawsTextWhereThePenIsAndRestoresBindings) {
    TextRenderer text(fontPath);
    Shader shader(textVertex, textFragment);
    ClearedTarget target;

    text.renderText(shader, std::string("X\xc8", 2), 100.0f, 100.0f, 1.0f, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));

    // The X stands on the baseline right of x = 100; nothing is drawn left of the pen or below it.
    std::vector<unsigned char> inside = readPixels(100, 100, 40, 40);
    int lit = 0;
    for (size_t i = 0; i < inside.size(); i += 4) lit += inside[i] > 200 && inside[i + 1] > 90 && inside[i + 2] < 30;
    EXPECT_GT(lit, 100);
    std::vector<unsigned char> outside = readPixels(40, 40, 60, 60);
    for (size_t i = 0; i < outside.size(); i += 4) ASSERT_EQ(outside[i], 0) << "pixel " << i / 4;

    EXPECT_EQ(text.glyphs.count(static_cast<char>(200)), 1u);  // the unknown code got an empty entry
    GLint program = -1, vao = -1, texture = -1, unit = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(vao, 0);
    EXPECT_EQ(texture, 0);
    EXPECT_EQ(unit, GL_TEXTURE0);
}

// Each character moves the pen on by its advance: three letters stand side by side, one
// advance apart, not piled on one spot.
TEST_F(TextRendererTest, EachCharacterMovesThePenOnByItsAdvance) {
    TextRenderer text(fontPath);
    Shader shader(textVertex, textFragment);
    ClearedTarget target;
    text.renderText(shader, "III", 100.0f, 100.0f, 1.0f, glm::vec4(1.0f));

    // The lit columns of the band above the baseline, in runs.
    const int x0 = 90, width = 200;
    std::vector<unsigned char> band = readPixels(x0, 100, width, 40);
    std::vector<int> runStarts;
    bool inRun = false;
    for (int x = 0; x < width; ++x) {
        bool lit = false;
        for (int y = 0; y < 40; ++y) lit = lit || band[(static_cast<size_t>(y) * width + x) * 4] > 128;
        if (lit && !inRun) runStarts.push_back(x0 + x);
        inRun = lit;
    }
    ASSERT_EQ(runStarts.size(), 3u) << "letters piled up or missing";
    const float advance = static_cast<float>(text.glyphs.at('I').advance >> 6);
    ASSERT_GT(advance, 5.0f);
    EXPECT_NEAR(runStarts[1] - runStarts[0], advance, 1.0f);
    EXPECT_NEAR(runStarts[2] - runStarts[1], advance, 1.0f);
}

}  // namespace
