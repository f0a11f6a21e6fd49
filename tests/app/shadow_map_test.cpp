// The kept shadow map against the map drawn whole: after hundreds of frames of turning windmills
// and a ball on the move, drawing only where something moved leaves the same bits.
#include "app/world.h"
#include "scene/light.h"
#include "tests/support/world_fixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdint>

namespace {

constexpr int size = DirectionalLight::shadowMapSize;

class KeptShadowMap : public WorldTest {
protected:
    static void SetUpTestSuite() { setUpWorldWindow(160, 120); }

    void SetUp() override {
        WorldTest::SetUp();
        for (int i = 0; i < 6; ++i) rest_[i] = world->obstacleParts[i]->transform;
        ballRest_ = world->ball->transform;
    }

    void TearDown() override {
        for (int i = 0; i < 6; ++i) world->obstacleParts[i]->transform = rest_[i];
        world->ball->transform = ballRest_;
        world->renderer->redrawShadowMapWhole();
        WorldTest::TearDown();
    }

    // Turns the rotors and their blades by uneven steps and moves the ball along a loop through
    // them, as the game would at some frame.
    void pose(int frame) {
        const float angle = 0.037f * static_cast<float>(frame) + 0.002f * static_cast<float>(frame % 7);
        for (int i = 0; i < 6; ++i) {
            const glm::vec3 axis = i % 3 == 0 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
            world->obstacleParts[i]->transform = glm::rotate(rest_[i], angle * (i % 3 == 0 ? 1.0f : -2.5f), axis);
        }
        const float t = 0.05f * static_cast<float>(frame);
        world->ball->transform = glm::translate(
            glm::mat4(1.0f), glm::vec3(30.0f * std::cos(t), 12.0f + 6.0f * std::sin(2.0f * t), 8.0f * std::sin(t)));
    }

    void shadowPass() {
        SceneRenderer& renderer = *world->renderer;
        sceneRoot->collect(renderer, glm::mat4(1.0f));
        renderer.shadowPass();
        renderer.items.clear();
        renderer.lights.clear();
    }

    // One hash per row of the depth map, read in strips (the whole map is 256 MiB).
    static std::vector<std::uint64_t> rowHashes() {
        const int strip = 512;
        std::vector<std::uint32_t> depths(static_cast<size_t>(size) * strip);
        std::vector<std::uint64_t> hashes;
        hashes.reserve(size);
        for (int y = 0; y < size; y += strip) {
            glGetTextureSubImage(world->renderer->shadowDepthTexture, 0, 0, y, 0, size, strip, 1, GL_DEPTH_COMPONENT,
                                 GL_UNSIGNED_INT, static_cast<GLsizei>(depths.size() * sizeof(std::uint32_t)),
                                 depths.data());
            for (int row = 0; row < strip; ++row) {
                std::uint64_t hash = 1469598103934665603ull;
                for (int x = 0; x < size; ++x)
                    hash = (hash ^ depths[static_cast<size_t>(row) * size + x]) * 1099511628211ull;
                hashes.push_back(hash);
            }
        }
        return hashes;
    }

    glm::mat4 rest_[6];
    glm::mat4 ballRest_;
};

TEST_F(KeptShadowMap, HoldsTheSameBitsAsTheMapDrawnWhole) {
    SceneRenderer& renderer = *world->renderer;
    renderer.redrawShadowMapWhole();
    long long keptTexels = 0;
    int keptFrames = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        pose(frame);
        shadowPass();
        if (frame == 1) continue;
        long long texels = 0;
        for (const TexelRect& region : renderer.shadowRegionsDrawn) texels += region.area();
        ASSERT_LT(texels, static_cast<long long>(size) * size) << "frame " << frame << " drew the whole map";
        keptTexels += texels;
        ++keptFrames;
        if (frame % 100 != 0) continue;

        std::vector<std::uint64_t> kept = rowHashes();
        renderer.redrawShadowMapWhole();
        shadowPass();  // the same pose, drawn whole
        ASSERT_EQ(renderer.shadowRegionsDrawn, (std::vector<TexelRect>{{0, 0, size, size}}));
        std::vector<std::uint64_t> whole = rowHashes();
        int differing = 0, first = -1;
        for (int y = 0; y < size; ++y) {
            if (kept[y] == whole[y]) continue;
            if (first < 0) first = y;
            ++differing;
        }
        EXPECT_EQ(differing, 0) << "after frame " << frame << ", first differing row " << first;
    }
    // The point of keeping the map: a moving rotor and ball touch a few hundredths of it.
    EXPECT_LT(static_cast<double>(keptTexels) / keptFrames, 0.05 * size * size);
}

TEST_F(KeptShadowMap, IsDrawnWholeWhenTheSunMoves) {
    SceneRenderer& renderer = *world->renderer;
    shadowPass();
    shadowPass();
    EXPECT_TRUE(renderer.shadowRegionsDrawn.empty()) << "nothing moved, nothing to draw";
    const glm::mat4 sunRest = world->sun->transform;
    world->sun->transform = glm::translate(sunRest, glm::vec3(5.0f, 0.0f, 0.0f));
    shadowPass();
    world->sun->transform = sunRest;
    EXPECT_EQ(renderer.shadowRegionsDrawn, (std::vector<TexelRect>{{0, 0, size, size}}));
    renderer.levers.keptShadowMap = false;
    shadowPass();
    renderer.levers.keptShadowMap = true;
    EXPECT_EQ(renderer.shadowRegionsDrawn, (std::vector<TexelRect>{{0, 0, size, size}}));
}

}  // namespace
