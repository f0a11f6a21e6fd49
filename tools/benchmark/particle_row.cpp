// The particle rows: two fireworks in the air, and the update and draw of a full list.
#include "particle_row.h"

#include "floor.h"
#include "timing.h"

#include "app/world.h"
#include "particles/particle.h"
#include "particles/particle_system.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

void printParticleRow(const char* name, const Timings& t) {
    std::printf("%-12s %10.2f %10.2f %10.2f %10.2f %10.2f\n", name, percentile(t.gpu, 0.5), percentile(t.gpu, 0.95),
                percentile(t.wall, 0.5), percentile(t.wall, 0.95), percentile(t.work, 0.5));
}

// Fills the list the way the game does, only faster: a grid of 640 fireworks over the pitch
// launched every step until the list is full. The rockets still climbing then burst during the
// rounds, so the list stays full: fresh shells, their stars of every age, rockets and sparks.
void fillWithFireworks(ParticleSystem& particles, float timeStep) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int step = 0; static_cast<float>(step) * timeStep < 6.0f && particles.particleCount < particleCapacity;
         ++step) {
        for (int i = 0; i < 640; ++i) {
            float x = -50.0f + 100.0f * static_cast<float>(i % 32) / 31.0f;
            const int row = i / 32;
            float z = -30.0f + 60.0f * static_cast<float>(row) / 19.0f;
            particles.spawnParticle(x, 10.0f, z, 0.0f, 70.0f + 7.0f * unit(generator), 0.0f, 1.0f, 0.9f, 0.85f);
        }
        particles.updateParticles(timeStep);
        particles.useBuf1 = !particles.useBuf1;  // what the draw does, without drawing
    }
}

// Two fireworks in the air at once, as two goals 1.25 s apart launch them, seen from the stands
// at the window's size: for each of the six bands of launch speeds, a launch from its middle and
// one from the next band's. Every frame from the second launch until the first has burnt out
// (4.5 s after it), the game's draw and its floor (the same list, the bare octahedra) are timed.
void runTwoFireworksRow(World& world, float timeStep, const glm::mat4& view) {
    ParticleSystem& particles = *world.particles;
    SceneRenderer& renderer = *world.renderer;
    const GLuint bareDraw = bareParticleDrawProgram();
    Timings draw, bare;
    std::uint32_t most = 0;
    const int bands = 6;
    const int stepsApart = static_cast<int>(std::lround(1.25f / timeStep));
    const int stepsToBurnOut = static_cast<int>(std::lround(4.5f / timeStep));
    for (int pair = 0; pair < bands; ++pair) {
        particles.particleCount = 0;
        for (int step = 0; step < stepsToBurnOut; ++step) {
            for (int band : {pair, (pair + 1) % bands}) {
                if (step != (band == pair ? 0 : stepsApart)) continue;
                const float r = (static_cast<float>(band) + 0.5f) / static_cast<float>(bands);
                particles.spawnParticle(0.0f, 10.0f, 0.0f, 0.0f, 70.0f + 7.0f * r, 0.0f, 1.0f, 0.9f, 0.85f);
            }
            particles.updateParticles(timeStep);
            glBindFramebuffer(GL_FRAMEBUFFER, renderer.hdrFramebuffer);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (step < stepsApart) {
                particles.drawParticles(view, renderer.projection);
                continue;
            }
            most = std::max(most, particles.particleCount);
            measure(bare, [&] { drawParticlesWith(particles, bareDraw, view, renderer.projection); });
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            measure(draw, [&] { particles.drawParticles(view, renderer.projection); });
        }
    }
    particles.particleCount = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteProgram(bareDraw);

    std::printf(
        "\ntwo fireworks in the air, 1.25 s apart, seen from the stands: %zu frames of %d pairs, at most %u "
        "particles\n",
        draw.wall.size(), bands, most);
    std::printf("%-12s %10s %10s %10s %10s %10s\n", "pass (ms)", "gpu p50", "gpu p95", "wall p50", "wall p95",
                "work p50");
    printParticleRow("bare draw", bare);
    printParticleRow("draw", draw);
    std::printf("draw / bare draw (median of the frames' ratios): gpu %.2f, wall %.2f, work %.2f\n",
                pairedRatio(draw.gpu, bare.gpu), pairedRatio(draw.wall, bare.wall), pairedRatio(draw.work, bare.work));
}

}  // namespace

// Each round: the bare copy and our update of the same full list through the same host steps
// (only the program differs), then the draw of the updated list into the bloom target, seen
// from the stands. The copy's output is overwritten by the update, so the fireworks go on.
void runParticleRow(World& world, int rounds, float timeStep) {
    ParticleSystem& particles = *world.particles;
    SceneRenderer& renderer = *world.renderer;
    const glm::mat4 view =
        glm::lookAt(glm::vec3(55.0f, 6.0f, 30.0f), glm::vec3(0.0f, 40.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    runTwoFireworksRow(world, timeStep, view);

    const GLuint bareCopy = bareCopyProgram();
    fillWithFireworks(particles, timeStep);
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
