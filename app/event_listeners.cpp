// The console and firework listeners of the step's events.
#include "app/event_listeners.h"

#include "particles/particle_system.h"

// Each listener walks the whole event list in order and picks out its own kind, so one list can
// serve both. Goals become text on the given stream, which is flushed once after the last of them
// and left untouched when there were none; fireworks become spawned particles.
void printGoals(const GameEvents& events, std::ostream& out) {
    bool printed = false;
    for (const GameEvent& e : events) {
        if (e.kind != EventKind::Goal) continue;
        out << "GOAL!!!!!!\nscore: " << e.score << "\n\n";
        printed = true;
    }
    if (printed) out << std::flush;
}

void launchFireworks(const GameEvents& events, ParticleSystem& particles) {
    for (const GameEvent& e : events) {
        if (e.kind == EventKind::Firework) launchFirework(particles, FireworkLaunch{e.position, e.velocity, e.colour});
    }
}

void launchFirework(ParticleSystem& particles, const FireworkLaunch& launch) {
    particles.spawnParticle(launch.position.x, launch.position.y, launch.position.z, launch.velocity.x,
                            launch.velocity.y, launch.velocity.z, launch.colour.r, launch.colour.g, launch.colour.b);
}
