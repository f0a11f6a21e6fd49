// The console and firework listeners of the step's events.
#include "app/event_listeners.h"

#include "app/fireworks.h"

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
