// The function keys and the overlay in real frames of the real world: F3 draws the same frame as
// lines, F9 switches blending at once and the overlay text follows it, and the help title and the
// status message share their spot; the overlay leaves the GL state as it found it.
#include "app/frame.h"
#include "app/game.h"
#include "game/game_state.h"
#include "render/runtime_settings.h"
#include "app/hud.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "app/world.h"
#include "input/function_keys.h"
#include "app/window_input.h"
#include "tests/support/captured_stream.h"
#include "tests/support/world_fixture.h"

#include <algorithm>
#include <iostream>

namespace {

const int width = 640;
const int height = 480;

struct Image {
    std::vector<unsigned char> rgba;  // bottom row first
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Pixels in [x0, x1) x [y0, y1) (window pixels from the bottom) that pass the test.
    template <class Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        }
        return n;
    }
};

bool dark(const unsigned char* p) {
    return p[0] < 10 && p[1] < 10 && p[2] < 10;
}

// The HUD's near-white after tone mapping, on any background.
bool textGrey(const unsigned char* p) {
    return std::min({p[0], p[1], p[2]}) > 200 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 30;
}

int luminance(const unsigned char* p) {
    return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
}

bool lit(const unsigned char* p) {
    return p[0] > 100;
}

struct GLState {
    GLint framebuffer, program, vao, arrayBuffer, activeTexture, texture2D, blendSrc, blendDst;
    GLint viewport[4], polygonMode[2];
    GLboolean blend, depthTest;

    static GLState read() {
        GLState s{};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture2D);
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDst);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
        s.blend = glIsEnabled(GL_BLEND);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        return s;
    }
};

void expectSameState(const GLState& a, const GLState& b) {
    EXPECT_EQ(a.framebuffer, b.framebuffer);
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.vao, b.vao);
    EXPECT_EQ(a.arrayBuffer, b.arrayBuffer);
    EXPECT_EQ(a.activeTexture, b.activeTexture);
    EXPECT_EQ(a.texture2D, b.texture2D);
    EXPECT_EQ(a.blendSrc, b.blendSrc);
    EXPECT_EQ(a.blendDst, b.blendDst);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.viewport[i], b.viewport[i]);
    EXPECT_EQ(a.polygonMode[0], b.polygonMode[0]);
    EXPECT_EQ(a.blend, b.blend);
    EXPECT_EQ(a.depthTest, b.depthTest);
}

class HudFrame : public WorldTest {
protected:
    static void SetUpTestSuite() { setUpWorldWindow(width, height); }

    void SetUp() override {
        GLTest::SetUp();
        runtimeSettings = RuntimeSettings{};
        world->switches = KeySwitches{};
        glEnable(GL_BLEND);
    }

    // The key callback's work for a press of function key n, as in the event poll of a frame.
    static std::string press(int n) {
        HeldFunctionKeys held{};
        held[static_cast<size_t>(n - 1)] = true;
        CapturedStream out(std::cout);
        const KeyOutcome outcome =
            handleKeyEvent(runtimeSettings, world->switches, held, GLFW_KEY_F1 + n - 1, GLFW_PRESS);
        applyKeyOutcome(outcome, nullptr);
        world->switches = outcome.switches;
        return out.text();
    }

    // The key's work with its status message hidden again, so that only the scene can change.
    static void pressQuietly(int n) {
        press(n);
        world->switches.statusTimer = 0.0f;
    }

    // One frame as the game draws it, read back from the window before the swap.
    static Image frame() { return Image{drawFrame(1.0f / 60.0f)}; }
};

TEST_F(HudFrame, F3DrawsTheSameFrameAsLinesAndF3AgainFills) {
    auto darkPixels = [](const Image& image) { return image.count(0, 0, width, height, dark); };
    int filled = darkPixels(frame());
    EXPECT_EQ(press(3), "F3 Wireframemode switched to GL_LINE\n");
    int lines = darkPixels(frame());
    // Between the lines the cleared background shows through.
    EXPECT_GT(lines - filled, width * height / 4) << "filled " << filled << ", lines " << lines;
    EXPECT_EQ(press(3), "F3 Wireframemode switched to GL_FILL\n");
    EXPECT_NEAR(darkPixels(frame()), filled, width * height / 100.0);
}

TEST_F(HudFrame, F9SwitchesBlendingAtOnceAndTheOverlayTextFollows) {
    // The score's glyph quads, bottom left.
    auto scoreText = [](const Image& image) { return image.count(0, 10, 250, 90, textGrey); };
    int blended = scoreText(frame());

    EXPECT_EQ(press(9), "F9 Blending on/off TBD:OFF\n");
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "not switched in the key's own event";
    EXPECT_EQ(world->switches.statusMessage, "Blending turned OFF");
    int opaque = scoreText(frame());
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the frame turned blending back on";
    // Unblended, each glyph's whole quad takes the text colour, not just the glyph's coverage.
    EXPECT_GT(opaque, blended * 3 / 2) << "blended " << blended << ", unblended " << opaque;

    EXPECT_EQ(press(9), "F9 Blending on/off TBD:ON\n");
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(HudFrame, HelpTitleAndStatusMessageShareTheirSpotAndTheOverlaySetsNoState) {
    GLuint target = 0, colour = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glViewport(0, 0, width, height);

    auto overlay = [&](bool help, bool status) {
        world->switches.showHelp = help;
        world->switches.statusMessage = "Frustum-Culling turned OFF";
        world->switches.statusTimer = status ? 1.0f : 0.0f;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GLState before = GLState::read();
        drawHud(world->textProgram, *world->hudFont, *world->helpTitleFont, world->switches, width, height,
                ModeOverlay{});
        expectSameState(before, GLState::read());
        return Image{readPixels(0, 0, width, height)};
    };
    Image title = overlay(true, false);
    Image message = overlay(false, true);
    Image both = overlay(true, true);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target);
    glDeleteTextures(1, &colour);

    // The band of the title's and the message's baseline, left of the time text, in the HUD's
    // 1280 x 960 units scaled to this window.
    const float s = hudScale(width, height);
    auto px = [s](float units) { return static_cast<int>(units * s); };
    const int y0 = height - px(100 + 15), y1 = height - px(100 - 50), x1 = width * 8 / 10;
    int titlePixels = title.count(0, y0, x1, y1, lit);
    int messagePixels = message.count(0, y0, x1, y1, lit);
    EXPECT_GT(titlePixels, px(px(50)));
    EXPECT_GT(messagePixels, px(px(200)));
    // Both start at x = 80: nothing lit left of it in the band.
    EXPECT_EQ(title.count(0, y0, px(76), y1, lit), 0);
    EXPECT_EQ(message.count(0, y0, px(76), y1, lit), 0);
    EXPECT_GT(title.count(px(76), y0, px(100), y1, lit), 0);
    EXPECT_GT(message.count(px(76), y0, px(100), y1, lit), 0);
    // Drawn together, each keeps its own pixels.
    int kept = both.count(0, y0, x1, y1, [&](const unsigned char* p) {
        size_t i = static_cast<size_t>(p - both.rgba.data());
        bool either = lit(&title.rgba[i]) || lit(&message.rgba[i]);
        return either && lit(p);
    });
    int either = title.count(0, y0, x1, y1, [&](const unsigned char* p) {
        size_t i = static_cast<size_t>(p - title.rgba.data());
        return lit(p) || lit(&message.rgba[i]);
    });
    EXPECT_GE(kept, either * 95 / 100);
    // The fade went on in every frame the message was drawn.
    EXPECT_FLOAT_EQ(world->switches.statusTimer, 0.99f);
}

// At the default 1280 x 960 the time left, laid out by the text's measure, must end inside the
// window when the real HUD face draws it. Drawn into a target larger than the window (the text's
// projection spanning it pixel for pixel), nothing may land right of or above the window's edge.
TEST_F(HudFrame, TimeLeftFitsInTheDefaultWindowWithTheRealFont) {
    const int defaultWidth = LaunchOptions{}.windowWidth, defaultHeight = LaunchOptions{}.windowHeight;
    const MeasureText measure = [](HudFont font, const std::string& text, float scale) {
        return measureText((font == HudFont::HelpTitle ? *world->helpTitleFont : *world->hudFont).glyphs, text, scale);
    };
    std::vector<TextDraw> draws = layoutHud(KeySwitches{}, GameState{}, 0, static_cast<float>(defaultWidth),
                                            static_cast<float>(defaultHeight), measure);
    auto time =
        std::find_if(draws.begin(), draws.end(), [](const TextDraw& d) { return d.text.rfind("Time", 0) == 0; });
    ASSERT_NE(time, draws.end());
    EXPECT_EQ(time->text, "Time left: 40");

    const int wide = defaultWidth + 400, tall = defaultHeight + 200;
    const ViewSize saved = viewSize;
    viewSize.width = wide;
    viewSize.height = tall;
    GLuint target = 0, colour = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, wide, tall, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glViewport(0, 0, wide, tall);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    world->hudFont->renderText(world->textProgram, time->text, time->x, time->y, time->scale, time->colour);
    std::vector<unsigned char> pixels = readPixels(0, 0, wide, tall);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target);
    glDeleteTextures(1, &colour);
    viewSize = saved;
    glViewport(0, 0, width, height);

    int inside = 0, outside = 0, rightmost = 0;
    for (int y = 0; y < tall; ++y) {
        for (int x = 0; x < wide; ++x) {
            if (!lit(&pixels[(static_cast<size_t>(y) * wide + x) * 4])) continue;
            (x < defaultWidth && y < defaultHeight ? inside : outside) += 1;
            rightmost = std::max(rightmost, x);
        }
    }
    EXPECT_GT(inside, 500) << "the text was not drawn";
    EXPECT_EQ(outside, 0) << "the time left reaches x = " << rightmost << " in a window " << defaultWidth << " wide";
}

// Pixels of the middle of the frame (clear of the overlay's texts) whose luminance differs by
// more than a few levels between two frames.
int changedInTheMiddle(const Image& a, const Image& b) {
    int n = 0;
    for (int y = height / 4; y < height * 3 / 4; ++y) {
        for (int x = width / 4; x < width * 3 / 4; ++x) {
            n += std::abs(luminance(a.at(x, y)) - luminance(b.at(x, y))) > 6;
        }
    }
    return n;
}

struct FilterView {
    const char* name;
    glm::vec3 eye;
    glm::vec3 target;
};

void PrintTo(const FilterView& view, std::ostream* out) {
    *out << view.name;
}

class TextureFilterKeys : public HudFrame, public ::testing::WithParamInterface<FilterView> {};

// F4 switches the magnification of the textures a surface is drawn with: up close, where one
// texel covers many pixels, nearest and linear filtering show different pixels, and F4 again
// (or F5, which sets linear magnification) brings the first frame back.
TEST_P(TextureFilterKeys, F4ChangesATexturedSurfaceUpCloseAndF5ChangesItBack) {
    const FilterView& view = GetParam();
    look(view.eye, view.target);
    const Image linear = frame();
    EXPECT_EQ(changedInTheMiddle(linear, frame()), 0) << "the same frame drawn twice differs";
    const int area = width * height / 4;

    pressQuietly(4);
    ASSERT_EQ(runtimeSettings.textureMagFilter, static_cast<GLenum>(GL_NEAREST));
    const Image nearest = frame();
    EXPECT_GT(changedInTheMiddle(linear, nearest), area / 100) << "F4 did not change the surface";

    pressQuietly(5);
    ASSERT_EQ(runtimeSettings.textureMagFilter, static_cast<GLenum>(GL_LINEAR));
    EXPECT_EQ(changedInTheMiddle(linear, frame()), 0) << "F5 did not bring linear magnification back";
}

// The crowd on a tier's riser (one texture) and an advertising board (a texture and a specular
// map), each from half a unit away.
INSTANTIATE_TEST_SUITE_P(Surfaces, TextureFilterKeys,
                         ::testing::Values(FilterView{"crowd", {62.4f, 1.45f, 3.0f}, {63.0f, 1.45f, 3.0f}},
                                           FilterView{"boards", {59.4f, -1.35f, 5.0f}, {60.1f, -1.35f, 5.0f}}),
                         [](const ::testing::TestParamInfo<FilterView>& info) { return std::string(info.param.name); });

// F5's mipmapping changes a surface seen from afar, where many texels fall on one pixel: the far
// grass looks different with and without mipmaps, and the third F5 turns them off again.
TEST_F(HudFrame, F5ChangesAFarTexturedSurfaceAndItsCycleEndsWhereItBegan) {
    look({0.0f, 4.0f, -36.0f}, {0.0f, -2.0f, 20.0f});
    const Image plain = frame();
    const int area = width * height / 4;
    pressQuietly(5);
    ASSERT_EQ(runtimeSettings.textureMinFilter, static_cast<GLenum>(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_GT(changedInTheMiddle(plain, frame()), area / 20) << "mipmapping did not change the far grass";
    pressQuietly(5);
    pressQuietly(5);
    ASSERT_EQ(runtimeSettings.textureMinFilter, static_cast<GLenum>(GL_LINEAR));
    EXPECT_EQ(changedInTheMiddle(plain, frame()), 0);
}

}  // namespace
