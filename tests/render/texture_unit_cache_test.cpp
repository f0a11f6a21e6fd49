// The texture-unit cache without GL: least-recently-used units for the scene pass.
#include "render/texture_unit_cache.h"

#include <gtest/gtest.h>

namespace {

const std::uint32_t A = 11, B = 22, C = 33;

TEST(TextureUnitCache, CapacityTwoWithABAC) {
    TextureUnitCache cache(2);
    struct {
        std::uint32_t name;
        std::int32_t unit;
        bool bind;
    } steps[] = {
        {A, 0, true}, {B, 1, true}, {A, 0, false},  // hit: only the sampler is set
        {C, 1, true},                               // B was used longest ago
        {B, 0, true},                               // evicted B comes back on the unit freed by evicting A
    };
    for (const auto& step : steps) {
        UnitAssignment assignment = assignTextureUnit(cache, step.name);
        EXPECT_EQ(assignment.unit, step.unit) << step.name;
        EXPECT_EQ(assignment.bind, step.bind) << step.name;
        EXPECT_LE(cache.size(), 2u);
    }
    EXPECT_TRUE(cache.contains(B));
    EXPECT_TRUE(cache.contains(C));
    EXPECT_FALSE(cache.contains(A));
}

TEST(TextureUnitCache, InsertOfAPresentNameChangesNothing) {
    TextureUnitCache cache(2);
    cache.insert(A, 0);
    cache.insert(B, 1);
    cache.insert(A, 5);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.leastRecentUnit(), 0);  // A did not become the most recent
    EXPECT_EQ(cache.use(A), 0);
    EXPECT_EQ(cache.leastRecentUnit(), 1);
    cache.insert(C, 7);
    EXPECT_FALSE(cache.contains(B));
    EXPECT_EQ(cache.use(C), 7);
}

}  // namespace
