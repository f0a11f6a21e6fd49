// From game events to sound events.
#include "app/sound_events.h"

#include <optional>

namespace {

// Without a default case, a compiler can warn when a new event kind is not listed; the return
// after the switch keeps such a kind silent.
std::optional<SoundEventKind> kindOf(EventKind kind) {
    switch (kind) {
        case EventKind::Shot: return SoundEventKind::Shot;
        case EventKind::Catch: return SoundEventKind::Catch;
        case EventKind::Bounce: return SoundEventKind::Bounce;
        case EventKind::Goal: return SoundEventKind::Goal;
        case EventKind::Firework: return SoundEventKind::Firework;
        case EventKind::GameOver: return SoundEventKind::GameOver;
        case EventKind::Respawn: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::vector<SoundEvent> soundEvents(const GameEvents& events, const std::function<double(const GameEvent&)>& timeOf) {
    std::vector<SoundEvent> out;
    for (const GameEvent& e : events) {
        const std::optional<SoundEventKind> kind = kindOf(e.kind);
        // Silent events are dropped before timeOf is called, so the result keeps the order but can
        // be shorter than the input.
        if (!kind) continue;
        SoundEvent s;
        s.kind = *kind;
        s.time = timeOf(e);
        s.position = e.position;
        s.velocity = e.velocity;
        s.speed = e.speed;
        // Each hit other than the windmill counts as wall, whatever the event's kind.
        s.surface = e.hit == Hit::Windmill ? Surface::Windmill : Surface::Wall;
        s.player = e.player;
        out.push_back(s);
    }
    return out;
}
