// The bang is placed by the CPU from the launch alone: it must land where and when the GPU's
// particle program bursts the rocket.
#include "audio/sound_cues.h"
#include "particles/particle.h"
#include "particles/particle_system.h"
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

    // The rocket's record in the current list (the one with the launch colour), if it still flies.
    bool rocket(glm::vec3& position) const {
        const ParticleBufferRoles roles =
            particleBufferRoles(particles->useBuf1, particles->particleBuffer1, particles->particleBuffer0);
        std::vector<Particle> list(particles->particleCount);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, roles.current);
        glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(list.size() * sizeof(Particle)),
                           list.data());
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        for (const Particle& p : list) {
            if (glm::vec3(p.color) == colour) {
                position = glm::vec3(p.position);
                return true;
            }
        }
        return false;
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
            particles->updateParticles(step);
            particles->drawParticles(glm::mat4(1.0f), glm::mat4(1.0f));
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
        for (int i = 0; i < 600 && particles->particleCount > 0; ++i) {
            particles->updateParticles(0.05f);
            particles->drawParticles(glm::mat4(1.0f), glm::mat4(1.0f));
        }
    }
}

}  // namespace
