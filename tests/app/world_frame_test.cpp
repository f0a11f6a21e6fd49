// The real world set up from the generated data and drawn from fixed views: the frames must show
// the stadium under a blue sky, the obstacle's shadow, and the sun with its bloom and flares.
#include "app/frame.h"
#include "app/game.h"
#include "core/launch_options.h"
#include "app/world.h"
#include "render/pass_timer.h"
#include "render/sun_math.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"
#include "tests/support/rules_fixture.h"
#include "tests/support/world_fixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

const int width = 320;
const int height = 240;

struct Image {
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    double meanLuminance() const {
        double sum = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) sum += 0.3 * rgba[i] + 0.59 * rgba[i + 1] + 0.11 * rgba[i + 2];
        return sum / (static_cast<double>(rgba.size()) / 4);  // over the pixels
    }
};

int luminance(const unsigned char* p) {
    return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
}

class WorldFrame : public WorldTest {
protected:
    static void SetUpTestSuite() { setUpWorldWindow(width, height); }

    enum class Variant { Normal, NoShadows, BlackFlares, NoBloom };

    Image frame(Variant variant = Variant::Normal) {
        SceneRenderer& renderer = *world->renderer;
        FrameHooks hooks;
        if (variant == Variant::NoShadows) {
            hooks.afterShadowPass = [&] {
                glBindFramebuffer(GL_FRAMEBUFFER, renderer.shadowFramebuffer);
                glClear(GL_DEPTH_BUFFER_BIT);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                renderer.redrawShadowMapWhole();  // the kept map no longer holds what it drew
            };
        }
        // The world is shared by every test of the program: the frame puts the game's flares back
        // itself rather than count on the sun's next collect to do it.
        const GLuint* flares = renderer.flareTextures;
        if (variant == Variant::BlackFlares) hooks.afterShadowPass = [&] { renderer.flareTextures = blackFlares(); };
        if (variant == Variant::NoBloom) {
            hooks.afterScenePass = [&] {
                glBindFramebuffer(GL_FRAMEBUFFER, renderer.blurTargets.framebuffers[renderer.horizontal ? 0 : 1]);
                glClear(GL_COLOR_BUFFER_BIT);
                glBindFramebuffer(GL_FRAMEBUFFER, renderer.hdrFramebuffer);
            };
        }
        Image image{drawFrame(1.0f / 60.0f, hooks)};
        renderer.flareTextures = flares;
        return image;
    }

    static const GLuint* blackFlares() {
        static GLuint textures[9] = {};
        if (!textures[0]) {
            const unsigned char black[4] = {0, 0, 0, 0};
            glGenTextures(9, textures);
            for (GLuint texture : textures) {
                glBindTexture(GL_TEXTURE_2D, texture);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            }
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        return textures;
    }
};

TEST_F(WorldFrame, SetUpLeavesTheSceneInItsOrder) {
    ASSERT_EQ(shadingPrograms.size(), 2u);
    EXPECT_NE(shadingPrograms.at(3).program, shadingPrograms.at(4).program);
    std::vector<SceneObject*> last;
    for (auto it = std::prev(sceneRoot->children.end(), 5); it != sceneRoot->children.end(); ++it) {
        last.push_back(it->get());
    }
    EXPECT_EQ(last[1], world->obstacleParts[0]->parent);
    EXPECT_EQ(last[2], world->camera.get());
    EXPECT_EQ(last[3], world->ball.get());
    EXPECT_EQ(last[4], world->sun.get());
    EXPECT_TRUE(last[0]->luminanceOnly && last[0]->background);  // the sky
    // The rules play on a world of their own, which the scene only shows: the world the checker
    // reads from the same data, so that the checker takes the game's replays as its own.
    EXPECT_FALSE(world->rules.rings.empty());
    EXPECT_EQ(hashText(rulesFingerprint(world->rules)), hashText(rulesFingerprint(dataRulesWorld())));
    EXPECT_EQ(world->ball->worldPosition(), glm::vec3(0, 12, 0));
    glm::vec3 expected = glm::normalize(-glm::vec3(360, 675, 600));
    EXPECT_NEAR(glm::distance(world->sun->direction, expected), 0.0f, 1e-6f);
}

TEST_F(WorldFrame, StartViewShowsTheStadiumUnderABlueSky) {
    look({15, 15, 0}, {15, 15, 10});
    Image image = frame();
    EXPECT_GT(image.meanLuminance(), 60.0);
    // Top rows: sky. Bottom rows: the stands and the pitch, darker than the sky.
    int blueTop = 0;
    for (int x = 0; x < width; x += 4) {
        const unsigned char* p = image.at(x, height - 3);
        blueTop += p[2] > p[0] + 20 && p[2] > 120;
    }
    EXPECT_GT(blueTop, width / 4 * 3 / 4);
    EXPECT_LT(luminance(image.at(width / 2, 10)), luminance(image.at(width / 2, height - 3)));
}

// A ghost passing close to the eye would fill the middle of the view: the frame fades it by its
// nearness to the eye it is seen from, out of sight just before the eye, at most half shown three
// units off, whole far off.
TEST_F(WorldFrame, AGhostFadesOutNearTheEye) {
    look({15, 15, 0}, {15, 15, 10});
    frame();  // the frame before, drawn the same way
    const Image without = frame();
    // How much the middle pixel changes with a ghost's sphere of this opacity straight ahead, its
    // surface this far from the eye.
    const auto change = [&](float surface, float opacity) {
        world->ghost = {{glm::vec4(15.0f, 15.0f, 1.0f + surface, 1.0f), glm::vec4(1.0f, 0.1f, 0.1f, opacity)}};
        const Image with = frame();
        world->ghost.clear();
        const unsigned char* a = with.at(width / 2, height / 2);
        const unsigned char* b = without.at(width / 2, height / 2);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    EXPECT_EQ(change(0.5f, 1.0f), 0);
    EXPECT_GT(change(20.0f, 1.0f), 60);
    // The picture's colours are not linear in the opacity; the same sphere of half the opacity,
    // far off, is what half shown looks like.
    EXPECT_LT(change(3.0f, 1.0f), change(20.0f, 0.5f));
}

TEST_F(WorldFrame, ObstacleCastsItsShadowOnThePitch) {
    look({15, 15, 0}, {15 - 10, 15 - 1.76f, 0});  // towards the far windmill, 10 degrees down
    Image lit = frame();
    Image unshadowed = frame(Variant::NoShadows);
    int darker = 0;
    for (size_t i = 0; i < lit.rgba.size(); i += 4)
        darker += luminance(&unshadowed.rgba[i]) - luminance(&lit.rgba[i]) > 25;
    EXPECT_GT(darker, width * height / 200) << "shadowed pixels: " << darker;
}

TEST_F(WorldFrame, SunBloomsAndCastsFlares) {
    glm::vec3 eye(15, 15, 0);
    glm::vec3 sun(360, 675, 600);
    // Aim a little beside the sun so that it stands right of the centre and the flares fan out.
    glm::vec3 towardsSun = glm::normalize(sun - eye);
    glm::vec3 side = glm::normalize(glm::cross(towardsSun, glm::vec3(0, 1, 0)));
    look(eye, eye + towardsSun - side * 0.2f);
    Image image = frame();

    SceneRenderer& renderer = *world->renderer;
    SunOnScreen onScreen = sunOnScreen(renderer.projection * renderer.view * sunSpriteModel(sun, eye));
    ASSERT_GT(onScreen.sx, 0.55f);
    ASSERT_LT(onScreen.sx, 0.95f);
    int sx = static_cast<int>(onScreen.sx * width), sy = static_cast<int>(onScreen.sy * height);
    const unsigned char* centre = image.at(sx, sy);
    EXPECT_GT(std::min({centre[0], centre[1], centre[2]}), 235) << "the sun is missing";

    // The blurred bright image glows around the sun and is dark far from it.
    // The glow may be blurred at a fraction of the window's size.
    const BlurTargets& targets = renderer.blurTargets;
    const std::vector<float> blurred = readTextureRgb(renderer.glowTexture(), targets.width, targets.height);
    auto glow = [&](int x, int y) {
        return blurred[(static_cast<size_t>(y / targets.divisor) * targets.width + x / targets.divisor) * 3];
    };
    EXPECT_GT(glow(sx, sy), 0.2f) << "no bloom around the sun";
    EXPECT_LT(glow(2, 2), 0.01f);
    // ... and the composite adds it to the frame.
    Image withoutBloom = frame(Variant::NoBloom);
    int glowing = 0;
    for (int y = std::max(0, sy - 20); y < std::min(height, sy + 20); ++y) {
        for (int x = std::max(0, sx - 20); x < std::min(width, sx + 20); ++x) {
            glowing += luminance(image.at(x, y)) > luminance(withoutBloom.at(x, y)) + 2;
        }
    }
    EXPECT_GT(glowing, 40) << "the bloom does not reach the screen";

    // Flares: the same view with black flare sprites is darker along the line through the centre.
    Image withoutFlares = frame(Variant::BlackFlares);
    FlareLayout flares = layoutFlares(onScreen.sx, onScreen.sy);
    int brighter = 0;
    for (const glm::vec2& p : flares.positions) {
        int x = static_cast<int>((p.x + 1) * 0.5f * width), y = static_cast<int>((p.y + 1) * 0.5f * height);
        if (x < 0 || x >= width || y < 0 || y >= height) continue;
        brighter += luminance(image.at(x, y)) > luminance(withoutFlares.at(x, y)) + 3;
    }
    EXPECT_GE(brighter, 3) << "flares missing";
}

TEST_F(WorldFrame, WhatBloomsIsTheSameTakenFromTheScenesImage) {
    // The reduced chain's glow when the scene program writes what blooms to a second target, and
    // when the downsample takes it from the scene's image (the sun and flares writing theirs to
    // the second target only where they fall): the same up to the rounding of half floats.
    SceneRenderer& renderer = *world->renderer;
    ASSERT_GT(renderer.blurTargets.divisor, 1);
    auto glow = [&](bool fromImage) {
        renderer.levers.brightFromImage = fromImage;
        std::vector<float> texels;
        FrameHooks hooks;
        hooks.afterScenePass = [&] {
            texels = readTextureRgb(renderer.glowTexture(), renderer.blurTargets.width, renderer.blurTargets.height);
        };
        drawFrame(1.0f / 60.0f, hooks);
        return texels;
    };
    const glm::vec3 eye(15, 15, 0);
    const glm::vec3 towardsSun = glm::normalize(glm::vec3(360, 675, 600) - eye);
    const struct {
        const char* name = "";
        glm::vec3 target{0.0f};
    } views[] = {{"sun and flares", eye + towardsSun - glm::vec3(0.15f, 0, 0)},
                 {"sun at the window's edge", eye + towardsSun + glm::vec3(0.55f, -0.1f, 0)}};
    for (const auto& view : views) {
        look(eye, view.target);
        const std::vector<float> written = glow(false);
        const TexelDifference d = compareTexels(written, glow(true));
        EXPECT_GT(d.largest, 0.2f) << view.name << ": no glow";
        EXPECT_LE(d.worst, 0.01f * std::max(d.largest, 1.0f)) << view.name;
    }
    renderer.levers.brightFromImage = true;
}

// Counts the fragments the scene pass shades.
class SceneFragments : public PassTimer {
public:
    SceneFragments() = default;
    SceneFragments(const SceneFragments&) = delete;
    SceneFragments& operator=(const SceneFragments&) = delete;
    ~SceneFragments() override {
        if (query_) glDeleteQueries(1, &query_);
    }
    void begin(RenderPass pass) override {
        if (pass != RenderPass::Scene) return;
        if (!query_) glGenQueries(1, &query_);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query_);
    }
    void end(RenderPass pass) override {
        if (pass != RenderPass::Scene) return;
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &count);
    }
    GLuint64 count = 0;

private:
    GLuint query_ = 0;
};

TEST_F(WorldFrame, WorkLeftOutChangesNoPixel) {
    // The colour of the targets a pass writes whole left uncleared, and the sky left out below
    // the stands' skyline: the same frames as with the work in full, from below the rim's top,
    // from above it by the roof, and from the grass; and the sky's fragments below the skyline
    // are not shaded.
    SceneRenderer& renderer = *world->renderer;
    ASSERT_TRUE(renderer.skyline) << "the world data has no skyline";
    const struct {
        const char* name;
        glm::vec3 eye, target;
    } views[] = {{"start view", {15, 15, 0}, {15, 15, 10}},
                 {"above the rim, by the roof, looking down", {-58, 21, -36}, {20, 0, 10}},
                 {"from the grass at the stands", {0, -1, 30}, {0, 4, 45}}};
    SceneFragments fragments;
    auto frameWith = [&](bool leftOut, GLuint64& shaded) {
        renderer.levers.coveredTargetsUncleared = leftOut;
        renderer.levers.backgroundAboveSkyline = leftOut;
        frame();  // the frame before, drawn the same way
        renderer.passTimer = &fragments;
        Image image = frame();
        renderer.passTimer = nullptr;
        shaded = fragments.count;
        return image;
    };
    for (const auto& view : views) {
        look(view.eye, view.target);
        GLuint64 whole = 0, leftOut = 0;
        const Image full = frameWith(false, whole);
        const Image lean = frameWith(true, leftOut);
        EXPECT_TRUE(full.rgba == lean.rgba) << view.name;
        EXPECT_LT(leftOut, whole) << view.name;
    }
    renderer.levers = RenderLevers{};
}

}  // namespace
