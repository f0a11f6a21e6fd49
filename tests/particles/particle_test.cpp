// The particle record's bytes, the work-group count, the capacity and the buffer roles; which
// launch makes which kind of shell.
#include "particles/firework_shells.h"
#include "particles/particle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace {

template <typename T>
T at(const unsigned char* bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

TEST(ParticleRecord, LaunchRecordBytesMatchTheComputeProgramsLayout) {
    Particle record = launchRecord({1.5f, 10.0f, -2.0f}, {0.0f, 73.5f, 0.25f}, {1.0f, 0.9f, 0.85f});
    unsigned char bytes[sizeof(Particle)];
    // The record's bytes are what the compute program reads, whatever glm's constructors say.
    std::memcpy(bytes, &record, sizeof bytes);  // NOLINT(bugprone-undefined-memory-manipulation)

    const float expected[20] = {1.5f,  10.0f, -2.0f, 1.0f,  0.0f,  73.5f, 0.25f, 0.0f,  1.0f,  0.9f,
                                0.85f, 1.0f,  4.0f,  -1.0f, -1.0f, -1.0f, 0.0f,  -1.0f, -1.0f, -1.0f};
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(at<float>(bytes, i * 4), expected[i]) << "float at byte " << i * 4;
    EXPECT_EQ(at<float>(bytes, 12), 1.0f);
    EXPECT_EQ(at<std::int32_t>(bytes, 80), 3);
    for (size_t i = 84; i < 96; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(ParticleRecord, GroupCountCoversEveryRecordInWholeGroupsOf128) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 0},
                                                             {1, 1},
                                                             {127, 1},
                                                             {128, 1},
                                                             {129, 2},
                                                             {256, 2},
                                                             {257, 3},
                                                             {particleCapacity - 1, 8192},
                                                             {particleCapacity, 8192}};
    for (const auto& [count, groups] : cases) EXPECT_EQ(particleGroupCount(count), groups) << count << " records";
}

TEST(ParticleRecord, ListsNeverHoldMoreThanTheCapacity) {
    EXPECT_TRUE(acceptsLaunch(0));
    EXPECT_TRUE(acceptsLaunch(particleCapacity - 1));
    EXPECT_FALSE(acceptsLaunch(particleCapacity));
    // The counter also counts the writes cut at the capacity.
    EXPECT_EQ(countAfterUpdate(0), 0u);
    EXPECT_EQ(countAfterUpdate(particleCapacity - 1), particleCapacity - 1);
    EXPECT_EQ(countAfterUpdate(particleCapacity), particleCapacity);
    EXPECT_EQ(countAfterUpdate(particleCapacity + 300), particleCapacity);
}

TEST(ParticleRecord, ListRoomDoublesUpToTheCapacity) {
    const struct {
        std::uint32_t room, needed, grown;
    } cases[] = {{4096, 0, 4096},
                 {4096, 4096, 4096},
                 {4096, 4097, 8192},
                 {4096, 20000, 32768},
                 {524288, 524289, particleCapacity},
                 {particleCapacity, particleCapacity + 5, particleCapacity}};
    for (const auto& c : cases) EXPECT_EQ(grownListRoom(c.room, c.needed), c.grown) << c.room << " for " << c.needed;
}

TEST(ParticleRecord, BufferRolesSwapWithUseBuf1) {
    const unsigned int buffer1 = 11, buffer0 = 10;
    ParticleBufferRoles first = particleBufferRoles(false, buffer1, buffer0);
    EXPECT_EQ(first.current, buffer1);
    EXPECT_EQ(first.next, buffer0);
    ParticleBufferRoles flipped = particleBufferRoles(true, buffer1, buffer0);
    EXPECT_EQ(flipped.current, buffer0);
    EXPECT_EQ(flipped.next, buffer1);
}

TEST(ParticleRecord, ShapeIsEightTrianglesOfAnOctahedronScaledToAFifth) {
    auto shape = particleShape();
    // The first triangle as listed, then: every triangle has one apex and two equator corners.
    const float firstTriangle[9] = {-0.1f, 0, -0.1f, 0.1f, 0, -0.1f, 0, 0.1f, 0};
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(shape[i], firstTriangle[i]);
    for (int t = 0; t < 8; ++t) {
        int apexes = 0, equator = 0;
        for (int c = 0; c < 3; ++c) {
            const float* v = &shape[static_cast<std::size_t>((t * 3 + c) * 3)];
            apexes += v[0] == 0 && v[2] == 0 && std::abs(v[1]) == 0.1f;
            equator += v[1] == 0 && std::abs(v[0]) == 0.1f && std::abs(v[2]) == 0.1f;
        }
        EXPECT_EQ(apexes, 1) << "triangle " << t;
        EXPECT_EQ(equator, 2) << "triangle " << t;
        EXPECT_EQ(shape[(t * 3 + (t < 4 ? 2 : 1)) * 3 + 1], t < 4 ? 0.1f : -0.1f) << "triangle " << t;
    }
}

// The launch's random value r gives the speed 70 + 7r; six bands of nearly equal width pick the
// shell, and a speed at a band's start already belongs to it.
TEST(ShellKinds, TheLaunchSpeedsBandPicksTheShell) {
    const struct {
        float speed;
        ShellKind shell;
    } cases[] = {{70.0f, ShellKind::Peony},
                 {std::nextafter(71.171875f, 0.0f), ShellKind::Peony},
                 {71.171875f, ShellKind::Willow},
                 {std::nextafter(72.328125f, 0.0f), ShellKind::Willow},
                 {72.328125f, ShellKind::Ring},
                 {std::nextafter(73.5f, 0.0f), ShellKind::Ring},
                 {73.5f, ShellKind::Chrysanthemum},  // r = 0.5
                 {74.671875f, ShellKind::Crossette},
                 {75.828125f, ShellKind::Strobe},
                 {77.0f, ShellKind::Strobe},
                 {20.0f, ShellKind::Peony},  // speeds the game never launches at keep to the ends
                 {90.0f, ShellKind::Strobe}};
    for (const auto& c : cases) EXPECT_EQ(shellKindOf(c.speed), c.shell) << c.speed;

    // Each kind has its own name and a sixth of the random values, give or take a percent.
    std::set<std::string> names;
    int counts[shellKindCount] = {};
    const int values = 7000;
    for (int i = 0; i < values; ++i) {
        const float r = (static_cast<float>(i) + 0.5f) / static_cast<float>(values);
        ++counts[static_cast<int>(shellKindOf(70.0f + 7.0f * r))];
    }
    for (int k = 0; k < shellKindCount; ++k) {
        const auto kind = static_cast<ShellKind>(k);
        EXPECT_EQ(shellKindOf(launchSpeedOf(kind)), kind) << shellKindName(kind);
        EXPECT_NEAR(counts[k], values / 6.0, values / 100.0) << shellKindName(kind);
        names.insert(shellKindName(kind));
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(shellKindCount));
}

}  // namespace
