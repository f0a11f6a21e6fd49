// What the game sounds like, as plain decisions: which event gives which sound, where, how loud
// and when; when a firework bursts; how loud the wind, the windmills and the crowd are; how the
// volume setting maps to a gain. No device is needed for any of it.
#pragma once

#include "audio/sound_catalog.h"

#include <glm/vec3.hpp>

#include <array>
#include <optional>
#include <vector>

// What happened in the game, as the sound needs to know it.
enum class SoundEventKind { Shot, Catch, Bounce, Goal, Firework, GameOver, GhostGoal };
enum class Surface { Wall, Windmill };

struct SoundEvent {
    SoundEventKind kind = SoundEventKind::Shot;
    double time = 0.0;         // game seconds when it happened
    glm::vec3 position{0.0f};  // where it happened (a firework: its launch point)
    glm::vec3 velocity{0.0f};  // a firework's launch velocity
    float speed = 0.0f;        // a bounce: the speed into the surface
    Surface surface = Surface::Wall;
    bool player = false;  // a bounce of the player rather than the ball
};

// One sound to start: a one-shot at a place in the world, or at the listener's ears.
struct SoundCue {
    SoundId sound = SoundId::Kick;
    double time = 0.0;         // game seconds when it starts
    glm::vec3 position{0.0f};  // world place; ignored for a cue at the ears
    bool atListener = false;   // follows the listener (the crowd, the player's own kick)
    float gain = 1.0f;
    float reach = 12.0f;  // full loudness within this distance, then falling as 1 / distance
};

// The sounds one event makes; a firework's burst (and crackle, for the shells that make one) come
// later than its launch.
std::vector<SoundCue> cuesFor(const SoundEvent& event);

// A bounce's loudness from the speed into the surface: silent below a touch, in proportion to
// the speed above it, at most 1.
float impactGain(float speed);

// When and where a rocket launched at position with velocity bursts: it climbs against gravity
// and linear air drag until it stops rising (at most its 4 s fuse), as the particle program flies it.
struct FireworkBurst {
    double delay;  // seconds after the launch
    glm::vec3 position;
};
FireworkBurst fireworkBurst(const glm::vec3& position, const glm::vec3& velocity);
// Seconds after the burst when a shell of the kind a launch at this upward speed makes starts
// to crackle: a crossette's stars crack as they split, a strobe's as they start to blink; the
// other shells make none.
std::optional<double> crackleAfterBurst(float launchSpeed);

// A beep for each whole second from 5 down to 1 that the time left passed from before to after.
std::vector<SoundCue> countdownCues(double timeLeftBefore, double timeLeftAfter, double now);

// The loops under everything: the crowd, the wind of flight, each windmill's whoosh.
struct BackgroundLevels {
    float murmur;
    float wind;
    float windPitch;
    std::array<float, 2> whoosh;
};
float windGain(float flightSpeed);
float windPitch(float flightSpeed);
// A windmill's whoosh by the listener's distance from its hub: full close by, gone at 30.
float whooshGain(float distance);
BackgroundLevels backgroundLevels(float flightSpeed, const std::array<float, 2>& windmillDistances);

// The listener's gain from the volume setting (0 .. 100) and the mute switch: square law, so
// the setting's steps sound even.
float masterGain(int volume, bool muted);
