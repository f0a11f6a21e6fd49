// The particle system on a real context: its GL set-up, the launch and update cycle across the
// two buffers, the draw, the firework the compute program makes at any frame rate, each kind of
// shell and how its stars burn, the streaks drawn, and the capacity.
#include "render/runtime_settings.h"
#include "particles/firework_shells.h"
#include "particles/particle.h"
#include "particles/particle_system.h"
#include "tests/support/firework_records.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/particle_release.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace {

const float launchSpeed = 73.5f;
const glm::vec3 warmWhite(1.0f, 0.9f, 0.85f);

class ParticleSystemTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        runtimeSettings = RuntimeSettings();
        particles = std::make_unique<ParticleSystem>();
    }

    // A system's buffers may have grown to 96 MiB each; give them back between tests.
    void TearDown() override {
        releaseParticleSystem(*particles);
        runtimeSettings = RuntimeSettings();
        GLTest::TearDown();
    }

    void launch(const glm::vec3& position, float speed) {
        particles->spawnParticle(position.x, position.y, position.z, 0.0f, speed, 0.0f, warmWhite.r, warmWhite.g,
                                 warmWhite.b);
    }

    static std::vector<Particle> read(GLuint buffer, std::uint32_t first, std::uint32_t count) {
        std::vector<Particle> records(count);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
        glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, static_cast<GLintptr>(first) * sizeof(Particle),
                           static_cast<GLsizeiptr>(count) * sizeof(Particle), records.data());
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        return records;
    }

    // The records of the current list: after a draw, the list the update wrote.
    std::vector<Particle> currentList() const {
        ParticleBufferRoles roles =
            particleBufferRoles(particles->useBuf1, particles->particleBuffer1, particles->particleBuffer0);
        return read(roles.current, 0, particles->particleCount);
    }

    std::uint32_t inputCounter() const {
        GLuint counters[2] = {0, 0};
        glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, particles->counterBuffer);
        glGetBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof counters, counters);
        glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
        return counters[1];
    }

    GLint drawnUseBuf1() const {
        GLint value = -1;
        GLuint program = particles->particleShader.program;
        glGetUniformiv(program, glGetUniformLocation(program, "useBuf1"), &value);
        return value;
    }

    // One frame as the game runs it; the frame's pixels are drawn from view and projection.
    void frame(float deltaTime, const glm::mat4& view = glm::mat4(1.0f),
               const glm::mat4& projection = glm::mat4(1.0f)) {
        particles->updateParticles(deltaTime);
        particles->drawParticles(view, projection);
    }

    std::unique_ptr<ParticleSystem> particles;
};

GLint bufferParameter(GLuint buffer, GLenum name) {
    GLint value = 0;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, name, &value);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return value;
}

TEST_F(ParticleSystemTest, SetUpBuildsTheBuffersProgramsAndInstancedLayout) {
    ParticleSystem& p = *particles;
    struct BufferCase {
        GLuint buffer;
        GLint size;
        GLint usage;
    };
    // In creation order: GL hands out increasing names.
    const BufferCase buffers[] = {{p.timeStepBuffer, 4, GL_STATIC_DRAW},
                                  {p.counterBuffer, 8, GL_DYNAMIC_DRAW},
                                  {p.particleBuffer1, initialListRoom * 96, GL_STATIC_DRAW},
                                  {p.particleBuffer0, initialListRoom * 96, GL_STATIC_DRAW},
                                  {p.shapeBuffer, 288, GL_STATIC_DRAW}};
    for (size_t i = 0; i < std::size(buffers); ++i) {
        EXPECT_EQ(bufferParameter(buffers[i].buffer, GL_BUFFER_SIZE), buffers[i].size) << "buffer " << i;
        EXPECT_EQ(bufferParameter(buffers[i].buffer, GL_BUFFER_USAGE), buffers[i].usage) << "buffer " << i;
        if (i > 0) {
            EXPECT_GT(buffers[i].buffer, buffers[i - 1].buffer) << "buffer " << i << " created out of order";
        }
    }
    auto shape = particleShape();
    std::vector<float> uploaded(shape.size());
    glBindBuffer(GL_ARRAY_BUFFER, p.shapeBuffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 288, uploaded.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_TRUE(std::equal(shape.begin(), shape.end(), uploaded.begin()));

    EXPECT_LT(p.emitterShader.program, p.particleShader.program) << "the emitter is built first";
    for (GLuint program : {p.emitterShader.program, p.particleShader.program}) {
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << "program " << program;
    }
    GLint localSize[3] = {};
    glGetProgramiv(p.emitterShader.program, GL_COMPUTE_WORK_GROUP_SIZE, localSize);
    EXPECT_EQ(localSize[0], 128);
    EXPECT_EQ(localSize[1] * localSize[2], 1);

    struct AttributeCase {
        GLuint buffer;
        GLint size, stride;
        std::uintptr_t offset;
        GLint divisor;
    };
    const AttributeCase attributes[] = {{p.particleBuffer1, 4, 96, 0, 1},
                                        {p.particleBuffer1, 4, 96, 32, 1},
                                        {p.particleBuffer0, 4, 96, 0, 1},
                                        {p.particleBuffer0, 4, 96, 32, 1},
                                        {p.shapeBuffer, 3, 12, 0, 0}};
    glBindVertexArray(p.vao);
    for (GLuint i = 0; i < 5; ++i) {
        auto get = [i](GLenum name) {
            GLint value = -1;
            glGetVertexAttribiv(i, name, &value);
            return value;
        };
        void* offset = nullptr;
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(static_cast<GLuint>(get(GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING)), attributes[i].buffer) << i;
        EXPECT_EQ(get(GL_VERTEX_ATTRIB_ARRAY_SIZE), attributes[i].size) << i;
        EXPECT_EQ(get(GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_FLOAT) << i;
        EXPECT_EQ(get(GL_VERTEX_ATTRIB_ARRAY_STRIDE), attributes[i].stride) << i;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(offset), attributes[i].offset) << i;
        EXPECT_EQ(get(GL_VERTEX_ATTRIB_ARRAY_DIVISOR), attributes[i].divisor) << i;
        EXPECT_EQ(get(GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE) << i;
        EXPECT_EQ(get(GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE) << i;
    }
    glBindVertexArray(0);
}

TEST_F(ParticleSystemTest, EmptyListDispatchesNothingAndStillFlipsEveryFrame) {
    frame(1.0f / 60.0f);
    EXPECT_EQ(particles->particleCount, 0u);
    EXPECT_EQ(drawnUseBuf1(), 0);
    EXPECT_TRUE(particles->useBuf1);
    frame(1.0f / 60.0f);
    EXPECT_EQ(particles->particleCount, 0u);
    EXPECT_EQ(drawnUseBuf1(), 1);
    EXPECT_FALSE(particles->useBuf1);
}

// Two frames, so that launches go into each buffer in turn.
TEST_F(ParticleSystemTest, LaunchesLandSideBySideInTheCurrentListAndTheUpdateReadsThemAll) {
    launch({0, 10, 0}, 70.0f);
    frame(0.0f);  // a zero step changes nothing but the roles
    ASSERT_EQ(particles->particleCount, 1u);
    ASSERT_TRUE(particles->useBuf1);

    // Now the current list is particleBuffer0: two launches land at 1 and 2.
    launch({1, 10, 0}, 71.0f);
    launch({2, 10, 0}, 72.0f);
    EXPECT_EQ(particles->particleCount, 3u);
    std::vector<Particle> landed = read(particles->particleBuffer0, 1, 2);
    for (int i = 0; i < 2; ++i) {
        Particle expected = launchRecord({1.0f + i, 10, 0}, {0, 71.0f + i, 0}, warmWhite);
        // Bit for bit: the record the program wrote is the one the CPU made.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        EXPECT_EQ(std::memcmp(&landed[i], &expected, sizeof(Particle)), 0) << "launch " << i;
    }

    // The update reads particleBuffer0 and writes all three into particleBuffer1.
    particles->updateParticles(0.0f);
    EXPECT_EQ(inputCounter(), 3u);
    EXPECT_EQ(particles->particleCount, 3u);
    std::vector<float> speeds;
    for (const Particle& p : read(particles->particleBuffer1, 0, 3)) speeds.push_back(p.velocity.y);
    std::sort(speeds.begin(), speeds.end());
    EXPECT_EQ(speeds, (std::vector<float>{70.0f, 71.0f, 72.0f}));

    particles->drawParticles(glm::mat4(1.0f), glm::mat4(1.0f));
    EXPECT_EQ(drawnUseBuf1(), 1);
    EXPECT_FALSE(particles->useBuf1);
}

class ParticlePixels : public ParticleSystemTest {
protected:
    // Looks at the point from `away` metres: from 0.6 m one particle fills the 64 x 64 window,
    // from 2 m its outline fits in it.
    int litPixelsAround(const glm::vec3& point, float deltaTime, float away = 0.6f) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glm::mat4 view = glm::lookAt(point + glm::vec3(0, 0, away), point, glm::vec3(0, 1, 0));
        frame(deltaTime, view, glm::perspective(glm::radians(60.0f), 1.0f, 0.05f, 100.0f));
        glReadBuffer(GL_BACK);
        std::vector<unsigned char> pixels = readPixels(0, 0, 64, 64);
        int lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] > 128;
        return lit;
    }
};

TEST_F(ParticlePixels, DrawShowsTheListTheUpdateJustWrote) {
    const glm::vec3 place(0, 10, 0);
    launch(place, 20.0f);
    EXPECT_GT(litPixelsAround(place, 0.0f), 50);  // drawn from particleBuffer0
    // The rocket climbs metres away; the other buffer still holds it at its old place.
    EXPECT_EQ(litPixelsAround(place, 0.5f), 0);  // drawn from particleBuffer1
    EXPECT_EQ(litPixelsAround(place, 0.0f), 0);
}

TEST_F(ParticlePixels, WireframeDrawsEdgesAndRestoresFill) {
    const glm::vec3 place(0, 10, 0);
    launch(place, 20.0f);
    int filled = litPixelsAround(place, 0.0f, 2.0f);
    runtimeSettings.wireframe = true;
    int edges = litPixelsAround(place, 0.0f, 2.0f);
    EXPECT_GT(edges, 10);
    EXPECT_LT(edges, filled * 7 / 10);
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
}

// One star 3 m in front of the eye, drawn as the game draws it after an update of its record
// (a step of 0 only works out its look), into a floating-point target like the game's.
class StarPixels : public ParticleSystemTest {
protected:
    void SetUp() override {
        ParticleSystemTest::SetUp();
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, size, size, 0, GL_RGBA, GL_FLOAT, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &target);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void TearDown() override {
        glDeleteFramebuffers(1, &target);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &colour);
        ParticleSystemTest::TearDown();
    }

    // The light drawn at each pixel, bottom row first.
    std::vector<glm::vec3> drawStar(const Particle& star) {
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, particles->particleBuffer1);
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof star, &star);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        particles->particleCount = 1;
        particles->useBuf1 = false;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, size, size);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Blended as the game's frame has it when the particles are drawn.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        frame(0.0f, view, projection);
        glDisable(GL_BLEND);
        std::vector<glm::vec3> light(static_cast<size_t>(size) * size);
        glReadPixels(0, 0, size, size, GL_RGB, GL_FLOAT, light.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return light;
    }

    static constexpr int size = 64;
    GLuint colour = 0, depth = 0, target = 0;
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 3), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.05f, 100.0f);
};

float strongest(const glm::vec3& light) {
    return std::max(light.r, std::max(light.g, light.b));
}

// A star draws as a round head with a trail behind it, back along its path, fading, and no
// further than a glow ahead: a red peony star's short trail stays red, a green chrysanthemum
// star's long one turns gold.
TEST_F(StarPixels, AStarDrawsAsAHeadWithItsTrailBehindIt) {
    const struct {
        RecordKind kind;
        float colour;            // the palette's red and green
        float slowest, fastest;  // the trail's green over its red
    } cases[] = {{RecordKind::Peony, 0.0f, 0.0f, 0.1f}, {RecordKind::Chrysanthemum, 1.0f, 0.35f, 0.65f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind == RecordKind::Peony ? "peony" : "chrysanthemum");
        // Flying right and a little down, as a star falls; at 2 m/s the chrysanthemum's trail
        // reaches about a metre and a half back, to below it, where it was still rising.
        const float speed = c.kind == RecordKind::Peony ? 10.0f : 2.0f;
        const std::vector<glm::vec3> light =
            drawStar(fireworkRecord(c.kind, glm::vec3(0), glm::vec3(speed, -1.0f, 0), 0.8f, 1.8f, c.colour));
        // The head's centre is the middle of the target; the trail reaches where the update says
        // the star was a moment ago.
        const glm::vec3 trail = drawnLook(currentList().at(0)).trail;
        ASSERT_LT(trail.x, 0.0f) << "behind the head, opposite its flight";
        const float pixelsPerMetre = size / (2.0f * 3.0f * std::tan(glm::radians(30.0f)));
        const glm::vec2 end = glm::vec2(trail) * pixelsPerMetre;
        auto at = [&](float along) {  // on the trail, from the head's centre (0) to its end (1)
            const glm::ivec2 p = glm::ivec2(glm::round(glm::vec2(0.5f * size) + end * along));
            return light[static_cast<size_t>(p.y * size + p.x)];
        };
        const glm::vec3 head = at(0.0f), middle = at(0.5f), late = at(0.85f);
        EXPECT_GT(glm::length(end), 15.0f) << "a trail of some 20 pixels";
        EXPECT_GT(strongest(head), strongest(middle));
        EXPECT_GT(strongest(middle), strongest(late));
        EXPECT_GT(strongest(late), 0.05f);
        EXPECT_EQ(strongest(at(1.3f)), 0.0f) << "nothing beyond the trail's end";
        EXPECT_EQ(strongest(light[static_cast<size_t>((size / 2) * size + size / 2 + 12)]), 0.0f)
            << "nothing a glow's width ahead";
        const float green = late.g / late.r;
        EXPECT_GE(green, c.slowest);
        EXPECT_LE(green, c.fastest);
    }
}

// Each particle is one triangle drawn twice, the second time wound the other way on the same
// corners: with the depth test on, only the first one's fragments pass, half of what pass
// without it.
TEST_F(StarPixels, TheSecondDrawingOfTheTriangleFailsTheDepthTest) {
    const Particle star = fireworkRecord(RecordKind::Peony, glm::vec3(0), glm::vec3(10, -1, 0), 0.8f, 1.8f, 0.0f);
    GLuint query = 0;
    glGenQueries(1, &query);
    GLuint passed[2] = {};
    for (int depthTest = 0; depthTest < 2; ++depthTest) {
        if (depthTest == 1) glEnable(GL_DEPTH_TEST);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        drawStar(star);
        glEndQuery(GL_SAMPLES_PASSED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &passed[depthTest]);
    }
    glDisable(GL_DEPTH_TEST);
    glDeleteQueries(1, &query);
    EXPECT_GT(passed[0], 100u);
    EXPECT_NEAR(static_cast<float>(passed[1]) / static_cast<float>(passed[0]), 0.5f, 0.08f);
}

// What a watcher sees at one moment: how many particles, where their middle is, the rocket.
struct Sample {
    std::uint32_t count = 0;
    glm::vec3 centre{0.0f};
    bool rocket = false;
    glm::vec3 rocketPosition{0.0f};
    glm::vec3 rocketVelocity{0.0f};
};

Sample sampleOf(const std::vector<Particle>& list) {
    Sample s;
    s.count = static_cast<std::uint32_t>(list.size());
    for (const Particle& p : list) {
        s.centre += glm::vec3(p.position) / static_cast<float>(list.size());
        if (recordKind(p) == RecordKind::Rocket) {
            s.rocket = true;
            s.rocketPosition = glm::vec3(p.position);
            s.rocketVelocity = glm::vec3(p.velocity);
        }
    }
    return s;
}

class FireworkFlight : public ParticleSystemTest {
protected:
    // One launch flown at a fixed step, sampled every quarter second up to 5 s.
    std::vector<Sample> fly(float speed, int stepsPerQuarterSecond) {
        const float step = 0.25f / static_cast<float>(stepsPerQuarterSecond);
        launch({0, 10, 0}, speed);
        std::vector<Sample> samples;
        for (int quarter = 0; quarter < 20; ++quarter) {
            for (int i = 0; i < stepsPerQuarterSecond; ++i) frame(step);
            samples.push_back(sampleOf(currentList()));
        }
        return samples;
    }
};

// Everything after the launch happens on the GPU; the firework must not depend on the frame rate.
// A crossette has the most to get right: a rocket with its sparks, a burst, and stars that split.
TEST_F(FireworkFlight, RisesBurstsAndBurnsOutTheSameAt4And400FramesPerSecond) {
    const float speed = launchSpeedOf(ShellKind::Crossette);
    std::vector<Sample> reference = fly(speed, 100);  // 400 frames per second
    // The rocket climbs for over a second, slowing, with its trail of sparks.
    for (int q = 1; q < 6; ++q) {
        ASSERT_TRUE(reference[q].rocket) << "at " << (q + 1) * 0.25 << " s";
        EXPECT_GT(reference[q].rocketPosition.y, reference[q - 1].rocketPosition.y);
        EXPECT_LT(reference[q].rocketVelocity.y, reference[q - 1].rocketVelocity.y);
        EXPECT_LT(reference[q].count, 100u);
    }
    // Then it bursts high over the pitch, its stars split in four...
    auto peak = std::max_element(reference.begin(), reference.end(),
                                 [](const Sample& a, const Sample& b) { return a.count < b.count; });
    EXPECT_GT(peak->count, 90u);
    EXPECT_FALSE(peak->rocket);
    EXPECT_GT(peak->centre.y, 30.0f);
    EXPECT_LT(peak->centre.y, 70.0f);
    // ... and the pieces fall and are all gone within 4.5 s of the launch.
    for (size_t q = 17; q < reference.size(); ++q) EXPECT_EQ(reference[q].count, 0u) << "at " << (q + 1) * 0.25 << " s";

    for (int stepsPerQuarter : {1, 15}) {
        TearDown();
        SetUp();
        std::vector<Sample> samples = fly(speed, stepsPerQuarter);
        for (size_t q = 0; q < samples.size(); ++q) {
            const Sample& a = samples[q];
            const Sample& b = reference[q];
            float slack = 3.0f + 0.03f * static_cast<float>(b.count);
            EXPECT_NEAR(static_cast<float>(a.count), static_cast<float>(b.count), slack)
                << 4 * stepsPerQuarter << " fps at " << (q + 1) * 0.25 << " s";
            if (a.count > 0 && b.count > 0) {
                EXPECT_LT(glm::distance(a.centre, b.centre), 0.5f)
                    << 4 * stepsPerQuarter << " fps at " << (q + 1) * 0.25 << " s";
            }
            EXPECT_EQ(a.rocket, b.rocket) << 4 * stepsPerQuarter << " fps at " << (q + 1) * 0.25 << " s";
        }
    }
}

// The compute program picks a rocket's shell by the same bands as the CPU, whose sound depends on
// it: launches just below and at each band's start, flown for one step.
TEST_F(ParticleSystemTest, TheRocketPicksTheSameShellAsTheCpu) {
    std::vector<float> speeds = {70.0f, 77.0f};
    for (float start : shellBandStarts) {
        speeds.push_back(std::nextafter(start, 0.0f));
        speeds.push_back(start);
    }
    for (size_t i = 0; i < speeds.size(); ++i) launch({static_cast<float>(i), 10, 0}, speeds[i]);
    frame(1.0f / 60.0f);
    const std::vector<Particle> list = currentList();
    for (size_t i = 0; i < speeds.size(); ++i) {
        const auto rocket = std::find_if(list.begin(), list.end(), [&](const Particle& p) {
            return recordKind(p) == RecordKind::Rocket && p.position.x == static_cast<float>(i);
        });
        ASSERT_NE(rocket, list.end()) << speeds[i];
        EXPECT_EQ(rocket->paramsA.y, static_cast<float>(shellKindOf(speeds[i]))) << speeds[i];
    }
}

// One launch of a kind flown at 30 frames a second; the stars of its shell looked at on the way.
class Shell : public ParticleSystemTest {
protected:
    void launchShell(ShellKind shell) {
        speed = launchSpeedOf(shell);
        launch({0, 10, 0}, speed);
        now = 0.0f;
    }

    // Seconds from the launch to the burst: the rocket's climb against gravity and drag 1.5/s.
    float burst() const { return std::log(1.0f + 1.5f * speed / 9.81f) / 1.5f; }

    // Flies on until this long after the burst; the stars of the shell (crossette pieces too).
    std::vector<Particle> starsAt(float afterBurst) {
        while (now < burst() + afterBurst - 1e-4f) {
            const float step = std::min(1.0f / 30.0f, burst() + afterBurst - now);
            frame(step);
            now += step;
        }
        std::vector<Particle> stars;
        for (const Particle& p : currentList()) {
            if (isStar(recordKind(p))) stars.push_back(p);
        }
        return stars;
    }

    float speed = 0.0f;
    float now = 0.0f;
};

// How flat a cloud of points is: the determinant of its spread over the cube of its mean
// variance; 1 for a round sphere, 0 for points in one plane.
float roundness(const std::vector<Particle>& stars) {
    glm::vec3 mean(0.0f);
    for (const Particle& p : stars) mean += glm::vec3(p.position) / static_cast<float>(stars.size());
    glm::mat3 spread(0.0f);
    for (const Particle& p : stars) {
        const glm::vec3 d = glm::vec3(p.position) - mean;
        spread += glm::outerProduct(d, d) / static_cast<float>(stars.size());
    }
    const float meanVariance = (spread[0][0] + spread[1][1] + spread[2][2]) / 3.0f;
    return glm::determinant(spread) / (meanVariance * meanVariance * meanVariance);
}

float medianTrail(const std::vector<Particle>& stars) {
    std::vector<float> lengths;
    lengths.reserve(stars.size());
    for (const Particle& p : stars) lengths.push_back(glm::length(drawnLook(p).trail));
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<long>(lengths.size() / 2), lengths.end());
    return lengths[lengths.size() / 2];
}

// Half a second after the burst each kind shows its own shape: how many stars, round or flat,
// and how long and what colour a trail each star draws behind it.
TEST_F(Shell, EachKindBurstsIntoItsOwnShellOfStars) {
    const struct {
        ShellKind shell;
        std::size_t fewest, most;
        bool flat;
        float shortestTrail, longestTrail;  // metres, the median star's
        bool goldTrails;
    } cases[] = {{ShellKind::Peony, 190, 221, false, 0.5f, 2.0f, false},
                 {ShellKind::Willow, 100, 131, false, 3.0f, 8.0f, true},
                 {ShellKind::Ring, 72, 103, true, 0.7f, 2.5f, false},
                 {ShellKind::Chrysanthemum, 150, 181, false, 4.0f, 9.0f, true},
                 {ShellKind::Crossette, 32, 39, false, 2.5f, 6.0f, true},
                 {ShellKind::Strobe, 130, 161, false, 0.0f, 0.01f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(shellKindName(c.shell));
        TearDown();
        SetUp();
        launchShell(c.shell);
        const std::vector<Particle> stars = starsAt(0.5f);
        EXPECT_GE(stars.size(), c.fewest);
        EXPECT_LE(stars.size(), c.most);
        ASSERT_FALSE(stars.empty());
        for (const Particle& p : stars) ASSERT_EQ(recordKind(p), starKindOf(c.shell));
        if (c.flat) {
            EXPECT_LT(roundness(stars), 0.02f);
        } else {
            EXPECT_GT(roundness(stars), 0.2f);
        }
        EXPECT_GE(medianTrail(stars), c.shortestTrail);
        EXPECT_LE(medianTrail(stars), c.longestTrail);
        for (const Particle& p : stars) ASSERT_EQ(drawnLook(p).tint, c.goldTrails ? 1.0f : 0.0f);
    }
}

// A star burns white-hot at the burst, then in its colour, then cools to orange and dark red
// embers as it fades; every star of a peony, at three moments of its life.
TEST_F(Shell, StarsBurnWhiteHotThenTheirColourThenCoolToEmbers) {
    launchShell(ShellKind::Peony);
    float midBrightness = 0.0f;
    for (const Particle& p : starsAt(0.03f)) {
        const DrawnLook look = drawnLook(p);
        ASSERT_GT(look.heat, 0.6f);
        ASSERT_GT(std::min({look.light.r, look.light.g, look.light.b}), 0.5f * look.brightness()) << "white-hot";
    }
    for (const Particle& p : starsAt(0.5f)) {
        const DrawnLook look = drawnLook(p);
        ASSERT_EQ(look.heat, 0.0f);
        ASSERT_LT(std::min({look.light.r, look.light.g, look.light.b}), 0.25f * look.brightness()) << "its colour";
        ASSERT_GT(look.brightness(), 1.5f);
        midBrightness = std::max(midBrightness, look.brightness());
    }
    int embers = 0;
    for (const Particle& p : starsAt(1.45f)) {
        const DrawnLook look = drawnLook(p);
        if (recordAge(p) < 0.85f * p.paramsA.x) continue;  // the youngest part of its life
        ++embers;
        EXPECT_LT(look.light.g, 0.15f * look.light.r) << "dark red";
        EXPECT_LT(look.light.b, 0.05f * look.light.r) << "dark red";
        EXPECT_LT(look.brightness(), 0.6f * midBrightness);
    }
    EXPECT_GT(embers, 20);
}

// Strobe stars blink on and off, each at its own rate and phase: at any moment some are dark and
// some lit, and nearly every star is both over a third of a second.
TEST_F(Shell, StrobeStarsBlinkEachInItsOwnPhase) {
    launchShell(ShellKind::Strobe);
    std::map<std::uint32_t, std::pair<int, int>> darkAndLit;  // by the star's seed and kind
    for (int sample = 0; sample < 10; ++sample) {
        const std::vector<Particle> stars = starsAt(0.5f + static_cast<float>(sample) / 30.0f);
        float brightest = 0.0f;
        for (const Particle& p : stars) brightest = std::max(brightest, drawnLook(p).brightness());
        int dark = 0;
        for (const Particle& p : stars) {
            const bool off = drawnLook(p).brightness() < 0.1f * brightest;
            dark += off ? 1 : 0;
            auto& counts = darkAndLit[static_cast<std::uint32_t>(p.paramsA.w)];
            (off ? counts.first : counts.second) += 1;
        }
        EXPECT_GT(dark, static_cast<int>(stars.size()) / 4) << "sample " << sample;
        EXPECT_LT(dark, static_cast<int>(stars.size()) * 17 / 20) << "sample " << sample;
    }
    int blinking = 0;
    for (const auto& [star, counts] : darkAndLit) blinking += counts.first > 0 && counts.second > 0 ? 1 : 0;
    EXPECT_GT(blinking, static_cast<int>(darkAndLit.size()) * 8 / 10);
}

// A crossette's stars split into four pieces each, 0.75 to 0.85 s after the burst.
TEST_F(Shell, CrossetteStarsSplitInFour) {
    launchShell(ShellKind::Crossette);
    const std::vector<Particle> before = starsAt(crossetteSplitAfterBurst - 0.02f);
    for (const Particle& p : before) ASSERT_EQ(recordKind(p), RecordKind::Crossette);
    const std::vector<Particle> after = starsAt(crossetteSplitAfterBurst + 0.12f);
    for (const Particle& p : after) ASSERT_EQ(recordKind(p), RecordKind::Piece);
    EXPECT_EQ(after.size(), 4 * before.size());
}

// Lists grow as they fill, losing nothing: launches past the first room keep every record,
// and an update whose bursts overflow the room grows the lists and runs again, giving what a list
// with all the room from the start gives.
TEST_F(ParticleSystemTest, ListsGrowWithoutLosingRecords) {
    ParticleSystem roomy;
    roomy.reserve(particleCapacity / 8);
    // Climbing rockets, and every 16th with no climb left, which bursts into a few hundred stars
    // in its first update: far more than the room, less than the roomy list's.
    const std::uint32_t rockets = initialListRoom - 16;
    for (std::uint32_t i = 0; i < rockets + 32; ++i) {
        const glm::vec3 at(0.01f * static_cast<float>(i % 500), 10.0f, 0.0f);
        const float speed = i % 16 == 0 ? 0.0f : 60.0f;
        launch(at, speed);
        roomy.spawnParticle(at.x, at.y, at.z, 0.0f, speed, 0.0f, warmWhite.r, warmWhite.g, warmWhite.b);
    }
    EXPECT_EQ(particles->listRoom, 2 * initialListRoom);
    EXPECT_EQ(particles->particleCount, rockets + 32);
    std::vector<Particle> launched = currentList();
    EXPECT_EQ(launched.back().position.x, 0.01f * static_cast<float>((rockets + 31) % 500)) << "a launch was lost";
    EXPECT_EQ(launched.front().intParam, 3) << "the growth lost the first records";

    particles->updateParticles(1.0f / 60.0f);
    roomy.updateParticles(1.0f / 60.0f);
    EXPECT_GT(particles->particleCount, 4 * initialListRoom);
    EXPECT_LT(roomy.particleCount, roomy.listRoom) << "the roomy list must not need to grow";
    EXPECT_EQ(particles->particleCount, roomy.particleCount);
    EXPECT_GE(particles->listRoom, particles->particleCount);
    const GLuint roomyBuffers[] = {roomy.timeStepBuffer, roomy.counterBuffer, roomy.particleBuffer1,
                                   roomy.particleBuffer0, roomy.shapeBuffer};
    glDeleteBuffers(5, roomyBuffers);
}

// A full list: the launch is ignored, the bursts inside it are cut, the count never passes the
// capacity, and nothing reads or writes beyond the buffers (no GL error).
TEST_F(ParticleSystemTest, FullListStaysAtTheCapacityUnderLaunchesAndBursts) {
    // Climbing rockets that trail embers, and every 4096th one with no climb left, so it bursts
    // into a few hundred stars at once.
    std::vector<Particle> full(particleCapacity);
    for (std::uint32_t i = 0; i < particleCapacity; ++i) {
        float speed = i % 4096 == 0 ? 0.0f : 60.0f;
        full[i] = launchRecord({0.01f * static_cast<float>(i % 1000), 20, 0}, {0, speed, 0}, warmWhite);
    }
    particles->reserve(particleCapacity);
    EXPECT_EQ(bufferParameter(particles->particleBuffer0, GL_BUFFER_SIZE), 0x6000000);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, particles->particleBuffer1);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, particleBufferBytes, full.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    particles->particleCount = particleCapacity;

    launch({0, 10, 0}, launchSpeed);
    EXPECT_EQ(particles->particleCount, particleCapacity);
    particles->updateParticles(1.0f / 60.0f);
    EXPECT_EQ(particles->particleCount, particleCapacity);
    std::vector<Particle> tail = read(particles->particleBuffer0, particleCapacity - 4096, 4096);
    for (const Particle& p : tail) ASSERT_GT(p.paramsA.x, 0.0f) << "a record of the full list was never written";

    // The next frame reads the full list back and stays full.
    particles->useBuf1 = !particles->useBuf1;  // what the draw does, without drawing a million
    launch({0, 10, 0}, launchSpeed);
    particles->updateParticles(1.0f / 60.0f);
    EXPECT_EQ(particles->particleCount, particleCapacity);
}

}  // namespace
