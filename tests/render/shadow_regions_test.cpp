// Footprints of shadow casters and the regions a kept shadow map draws again, on plain values.
#include "render/shadow_regions.h"
#include "render/sun_math.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

const int mapSize = 8192;

glm::mat4 gameLightSpace() {
    glm::vec3 sun(360, 675, 600);
    return lightSpaceMatrixFor(sun, glm::normalize(-sun));
}

TEST(LargestScale, BoundsTheStretchOfTheMatrix) {
    struct {
        glm::mat4 model{1.0f};
        float expected = 0.0f;
    } cases[] = {
        {glm::mat4(1.0f), 1.0f},
        {glm::scale(glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(1, 2, 3)), glm::vec3(0.025f)), 0.025f},
        {glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 4.0f, 2.0f)), 4.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(largestScale(c.model), c.expected, c.expected * 1e-3f);

    // A shear stretches its longest column's direction further; the bound must still hold.
    glm::mat4 shear(1.0f);
    shear[1][0] = 1.0f;                                                         // y feeds into x
    const glm::vec3 worst = glm::normalize(glm::vec3(0.5257f, 0.8507f, 0.0f));  // largest singular vector
    EXPECT_GE(largestScale(shear), glm::length(glm::mat3(shear) * worst));
}

TEST(SphereFootprint, CoversTheProjectedSphereWithATexelToSpare) {
    const glm::mat4 lightSpace = gameLightSpace();
    // The origin lies at the map's centre; 400 world units span the map, so a radius of 10
    // spans 204.8 texels each way.
    TexelRect rect = sphereFootprint(lightSpace, glm::vec3(0.0f), 10.0f, mapSize);
    EXPECT_EQ(rect, (TexelRect{4096 - 206, 4096 - 206, 4096 + 206, 4096 + 206}));

    // Every corner of a cube inside the sphere lands inside the footprint.
    const glm::vec3 centre(26.0f, 13.0f, -5.0f);
    rect = sphereFootprint(lightSpace, centre, 3.0f, mapSize);
    for (int i = 0; i < 8; ++i) {
        glm::vec3 corner = centre + 1.7f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        glm::vec4 p = lightSpace * glm::vec4(corner, 1.0f);
        float x = (p.x + 1.0f) * 0.5f * mapSize, y = (p.y + 1.0f) * 0.5f * mapSize;
        EXPECT_GT(x, rect.x0 + 1);
        EXPECT_LT(x, rect.x1 - 1);
        EXPECT_GT(y, rect.y0 + 1);
        EXPECT_LT(y, rect.y1 - 1);
    }
}

TEST(SphereFootprint, IsClippedToTheMap) {
    const glm::mat4 lightSpace = gameLightSpace();
    EXPECT_EQ(sphereFootprint(lightSpace, glm::vec3(0.0f), 1800.0f, mapSize), (TexelRect{0, 0, mapSize, mapSize}));
    EXPECT_TRUE(sphereFootprint(lightSpace, glm::vec3(0.0f, 0.0f, 900.0f), 1.0f, mapSize).empty());
}

ShadowCaster caster(std::uint32_t vao, float x, TexelRect footprint) {
    return {vao, 36, glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.0f)), footprint};
}

TEST(ChangedFootprints, NamesWhatMovedWhereItWasAndWhereItIs) {
    const TexelRect a{0, 0, 10, 10}, b{20, 20, 30, 30}, moved{40, 40, 50, 50};
    // Nothing moved: nothing to draw, whatever the order.
    EXPECT_TRUE(changedFootprints({caster(1, 0, a), caster(2, 5, b)}, {caster(2, 5, b), caster(1, 0, a)}).empty());
    // A moved draw is drawn again where it was and where it is.
    std::vector<TexelRect> changed =
        changedFootprints({caster(1, 0, a), caster(2, 5, b)}, {caster(1, 0, a), caster(2, 6, moved)});
    EXPECT_EQ(changed, (std::vector<TexelRect>{moved, b}));
    // The same mesh drawn twice with one matrix: one copy gone leaves its footprint to clear.
    changed = changedFootprints({caster(1, 0, a), caster(1, 0, a)}, {caster(1, 0, a)});
    EXPECT_EQ(changed, (std::vector<TexelRect>{a}));
    // A new draw and a vanished one count alike; another index count is another draw.
    ShadowCaster fewer = caster(1, 0, a);
    fewer.indexCount = 6;
    changed = changedFootprints({caster(1, 0, a)}, {fewer, caster(3, 0, b)});
    EXPECT_EQ(changed, (std::vector<TexelRect>{a, b, a}));
}

TEST(MergeRegions, JoinsRegionsWhileThatCostsLessThanAPass) {
    const TexelRect left{0, 0, 100, 100}, touching{100, 0, 200, 100}, inside{10, 10, 20, 20},
        far{5000, 5000, 5100, 5100};
    struct {
        std::vector<TexelRect> in;
        long long passTexels;
        std::vector<TexelRect> out;
    } cases[] = {
        {{}, 1000, {}},
        {{TexelRect{5, 5, 5, 9}}, 1000, {}},                 // empty rectangles go
        {{left, touching}, 0, {TexelRect{0, 0, 200, 100}}},  // side by side: nothing added
        {{left, inside}, 0, {left}},                         // one inside the other
        {{left, far}, 1000, {left, far}},                    // far apart: two passes
        {{left, far}, 30'000'000, {TexelRect{0, 0, 5100, 5100}}},
        {{left, far, touching}, 1000, {TexelRect{0, 0, 200, 100}, far}},
    };
    for (const auto& c : cases) EXPECT_EQ(mergeRegions(c.in, c.passTexels), c.out);
}

}  // namespace
