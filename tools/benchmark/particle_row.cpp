// The particle row.
#include "particle_row.h"

#include "floor.h"
#include "timing.h"

#include "app/world.h"
#include "particles/particle.h"
#include "particles/particle_system.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Fills the list the way the game does: 640 fireworks launched at once from a grid over the
// pitch and flown at the fixed step until the list is full, a little after their bursts.
void fillWithFireworks(ParticleSystem& particles, float timeStep) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 640; ++i) {
        float x = -50.0f + 100.0f * static_cast<float>(i % 32) / 31.0f;
        const int row = i / 32;
        float z = -30.0f + 60.0f * static_cast<float>(row) / 19.0f;
        particles.spawnParticle(x, 10.0f, z, 0.0f, 70.0f + 7.0f * unit(generator), 0.0f, 1.0f, 0.9f, 0.85f);
    }
    for (float t = 0.0f; t < 4.0f && particles.particleCount < particleCapacity; t += timeStep) {
        particles.updateParticles(timeStep);
        particles.useBuf1 = !particles.useBuf1;  // what the draw does, without drawing
    }
}

void printParticleRow(const char* name, const Timings& t) {
    std::printf("%-12s %10.2f %10.2f %10.2f %10.2f %10.2f\n", name, percentile(t.gpu, 0.5), percentile(t.gpu, 0.95),
                percentile(t.wall, 0.5), percentile(t.wall, 0.95), percentile(t.work, 0.5));
}

}  // namespace

// Each round: the bare copy and our update of the same full list through the same host steps
// (only the program differs), then the draw of the updated list into the bloom target, seen
// from the stands. The copy's output is overwritten by the update, so the fireworks go on.
void runParticleRow(World& world, int rounds, float timeStep) {
    ParticleSystem& particles = *world.particles;
    const GLuint bareCopy = bareCopyProgram();
    fillWithFireworks(particles, timeStep);

    SceneRenderer& renderer = *world.renderer;
    glm::mat4 view =
        glm::lookAt(glm::vec3(55.0f, 6.0f, 30.0f), glm::vec3(0.0f, 40.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    Timings copy, update, draw;
    std::uint32_t smallestCount = particleCapacity;
    for (int round = 0; round < rounds; ++round) {
        measure(copy, [&] { updateParticlesWith(particles, bareCopy, timeStep); });
        measure(update, [&] { particles.updateParticles(timeStep); });
        smallestCount = std::min(smallestCount, particles.particleCount);
        glBindFramebuffer(GL_FRAMEBUFFER, renderer.hdrFramebuffer);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        measure(draw, [&] { particles.drawParticles(view, renderer.projection); });
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    std::printf("\nparticles: a full list of %u, %d rounds (fewest after an update: %u)\n", particleCapacity, rounds,
                smallestCount);
    std::printf("%-12s %10s %10s %10s %10s %10s\n", "pass (ms)", "gpu p50", "gpu p95", "wall p50", "wall p95",
                "work p50");
    printParticleRow("bare copy", copy);
    printParticleRow("update", update);
    printParticleRow("draw", draw);
    std::printf("update / bare copy (median of the rounds' ratios): gpu %.2f, wall %.2f, work %.2f\n",
                pairedRatio(update.gpu, copy.gpu), pairedRatio(update.wall, copy.wall),
                pairedRatio(update.work, copy.work));
}
