// The shared firework launch and where an F6 goes.
#include "app/fireworks.h"

#include "core/step_input.h"
#include "particles/particle_system.h"

namespace {
std::function<void()> requestHandler;
}

FireworkLaunch fireworkLaunch(float r) {
    return {glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 70.0f + 7.0f * r, 0.0f), glm::vec3(1.0f, 0.9f, 0.85f)};
}

void launchFirework(ParticleSystem& particles, const FireworkLaunch& launch) {
    particles.spawnParticle(launch.position.x, launch.position.y, launch.position.z, launch.velocity.x,
                            launch.velocity.y, launch.velocity.z, launch.colour.r, launch.colour.g, launch.colour.b);
}

void requestFirework() {
    if (requestHandler) {
        requestHandler();
    } else if (pendingInput.fireworks < 255) {
        ++pendingInput.fireworks;
    }
}

void setFireworkRequestHandler(std::function<void()> handler) {
    requestHandler = std::move(handler);
}
