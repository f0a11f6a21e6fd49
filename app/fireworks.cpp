// The shared firework launch.
#include "app/fireworks.h"

#include "particles/particle_system.h"

// Builds a launch from one random value and passes launches to the particle system; the upward
// speed runs from 70 at r = 0 to 77 at r = 1.
FireworkLaunch fireworkLaunch(float r) {
    return {glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 70.0f + 7.0f * r, 0.0f), glm::vec3(1.0f, 0.9f, 0.85f)};
}

void launchFirework(ParticleSystem& particles, const FireworkLaunch& launch) {
    particles.spawnParticle(launch.position.x, launch.position.y, launch.position.z, launch.velocity.x,
                            launch.velocity.y, launch.velocity.z, launch.colour.r, launch.colour.g, launch.colour.b);
}
