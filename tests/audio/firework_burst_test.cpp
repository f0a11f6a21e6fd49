// The bang and the crackle are placed by the CPU from the launch alone: they must land where and
// when the GPU's particle program bursts the rocket and its stars split or start to blink.
#include "audio/sound_cues.h"
#include "particles/firework_shells.h"
#include "particles/particle.h"
#include "particles/particle_system.h"
#include "tests/support/firework_records.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/particle_release.h"

#include <glm/geometric.hpp>

#include <memory>
#include <vector>

namespace {

class RocketOnTheGpu : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        particles = std::make_unique<ParticleSystem>();
    }
    void TearDown() override {
        releaseParticleSystem(*particles);
        particles.reset();
        GLTest::TearDown();
    }

    std::vector<Particle> currentList() const {
        const ParticleBufferRoles roles =
            particleBufferRoles(particles->useBuf1, particles->particleBuffer1, particles->particleBuffer0);
        std::vector<Particle> list(particles->particleCount);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, roles.current);
        glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(list.size() * sizeof(Particle)),
                           list.data());
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        return list;
    }

    // The rocket's record in the current list, if it still flies.
    bool rocket(glm::vec3& position) const {
        for (const Particle& p : currentList()) {
            if (recordKind(p) == RecordKind::Rocket) {
                position = glm::vec3(p.position);
                return true;
            }
        }
        return false;
    }

    void frame(float step) {
        particles->updateParticles(step);
        particles->drawParticles(glm::mat4(1.0f), glm::mat4(1.0f));
    }

    std::unique_ptr<ParticleSystem> particles;
    const glm::vec3 colour{1.0f, 0.9f, 0.85f};
};

TEST_F(RocketOnTheGpu, BurstsWhenAndWhereTheSoundPutsTheBang) {
    const float step = 0.01f;
    for (const glm::vec3& velocity : {glm::vec3(0, 70, 0), glm::vec3(0, 77, 0), glm::vec3(3, 50, -2)}) {
        const glm::vec3 start(0, 10, 0);
        particles->spawnParticle(start.x, start.y, start.z, velocity.x, velocity.y, velocity.z, colour.r, colour.g,
                                 colour.b);
        glm::vec3 last = start;
        double t = 0.0;
        for (int i = 0; i < 600; ++i) {
            frame(step);
            glm::vec3 now;
            if (!rocket(now)) break;
            last = now;
            t += step;
        }
        const FireworkBurst burst = fireworkBurst(start, velocity);
        // The rocket was last seen within one step before its burst, at the top of its climb.
        EXPECT_GE(burst.delay, t - 1e-3) << velocity.y;
        EXPECT_LE(burst.delay, t + step + 1e-3) << velocity.y;
        EXPECT_LT(glm::distance(burst.position, last), 0.1f) << velocity.y;
        for (int i = 0; i < 600 && particles->particleCount > 0; ++i) frame(0.05f);
    }
}

// The crackle starts when the picture does: a crossette's first star splits, or a strobe's first
// star goes dark, within a step of 1/100 s of it.
TEST_F(RocketOnTheGpu, CracklesWhenTheStarsSplitOrStartToBlink) {
    const struct {
        ShellKind shell;
        bool (*shows)(const Particle&);
    } cases[] = {{ShellKind::Crossette, [](const Particle& p) { return recordKind(p) == RecordKind::Piece; }},
                 {ShellKind::Strobe, [](const Particle& p) {
                      return recordKind(p) == RecordKind::Strobe && drawnLook(p).brightness() < 0.2f;
                  }}};
    const float step = 0.01f;
    for (const auto& c : cases) {
        const glm::vec3 start(0, 10, 0), velocity(0, launchSpeedOf(c.shell), 0);
        particles->spawnParticle(start.x, start.y, start.z, velocity.x, velocity.y, velocity.z, colour.r, colour.g,
                                 colour.b);
        SoundEvent launch;
        launch.kind = SoundEventKind::Firework;
        launch.position = start;
        launch.velocity = velocity;
        const std::vector<SoundCue> cues = cuesFor(launch);
        ASSERT_EQ(cues.size(), 3u) << shellKindName(c.shell);
        ASSERT_EQ(cues[2].sound, SoundId::Crackle);
        double t = 0.0, shown = -1.0;
        for (int i = 0; i < 400 && shown < 0.0; ++i) {
            frame(step);
            t += step;
            for (const Particle& p : currentList()) {
                if (c.shows(p)) shown = t;
            }
        }
        EXPECT_GE(shown, cues[2].time - 1e-3) << shellKindName(c.shell);
        EXPECT_LE(shown, cues[2].time + step + 1e-3) << shellKindName(c.shell);
        for (int i = 0; i < 600 && particles->particleCount > 0; ++i) frame(0.05f);
    }
}

}  // namespace
