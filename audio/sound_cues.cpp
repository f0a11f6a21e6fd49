// The sound decisions.
#include "audio/sound_cues.h"

#include "game/camera_motion.h"
#include "particles/firework_shells.h"

#include <algorithm>
#include <cmath>

namespace {

// The rocket's flight as the particle program computes it.
constexpr float rocketDrag = 1.5f;  // 1/s
constexpr float rocketGravity = 9.81f;
constexpr float rocketLongestFlight = 4.0f;

// Loud things carry across the stadium: full loudness this far out.
constexpr float nearReach = 12.0f;
constexpr float farReach = 30.0f;

SoundCue at(SoundId sound, double time, const glm::vec3& position, float gain, float reach) {
    SoundCue cue;
    cue.sound = sound;
    cue.time = time;
    cue.position = position;
    cue.gain = gain;
    cue.reach = reach;
    return cue;
}

SoundCue atListener(SoundId sound, double time, float gain) {
    SoundCue cue = at(sound, time, glm::vec3(0.0f), gain, nearReach);
    cue.atListener = true;
    return cue;
}

float clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

}  // namespace

float impactGain(float speed) {
    if (!(speed > 0.5f)) return 0.0f;  // a ball at rest against a wall, or NaN, makes no sound
    return std::min(1.0f, 0.08f + speed / 45.0f);
}

FireworkBurst fireworkBurst(const glm::vec3& position, const glm::vec3& velocity) {
    // It stops rising when v_y(t) = 0: t = ln(1 + k v_y / g) / k.
    const float k = rocketDrag, g = rocketGravity;
    const float top = velocity.y > 0.0f ? std::log(1.0f + k * velocity.y / g) / k : 0.0f;
    const float t = std::min(top, rocketLongestFlight);
    // Exact flight under gravity and drag: p' = p + v t phi + gv t^2 psi, with x = k t,
    // phi = (1 - e^-x) / x and psi = (x - 1 + e^-x) / x^2 (t phi and t^2 psi tend to t and t^2 / 2).
    const float x = k * t;
    const float e = std::exp(-x);
    const float tPhi = x > 1e-4f ? t * (1.0f - e) / x : t;
    const float t2Psi = x > 1e-4f ? t * t * (x - 1.0f + e) / (x * x) : 0.5f * t * t;
    const glm::vec3 gravity(0.0f, -g, 0.0f);
    return {t, position + velocity * tPhi + gravity * t2Psi};
}

std::optional<double> crackleAfterBurst(float launchSpeed) {
    switch (shellKindOf(launchSpeed)) {
        case ShellKind::Crossette: return crossetteSplitAfterBurst;
        case ShellKind::Strobe: return strobeBlinkAfterBurst;
        case ShellKind::Peony:
        case ShellKind::Willow:
        case ShellKind::Ring:
        case ShellKind::Chrysanthemum: break;
    }
    return std::nullopt;
}

std::vector<SoundCue> cuesFor(const SoundEvent& e) {
    switch (e.kind) {
        case SoundEventKind::Shot: return {atListener(SoundId::Kick, e.time, 1.0f)};
        case SoundEventKind::Catch: return {atListener(SoundId::Catch, e.time, 0.7f)};
        case SoundEventKind::Bounce: {
            const float gain = impactGain(e.speed);
            if (gain <= 0.0f) return {};
            return {at(e.surface == Surface::Windmill ? SoundId::Clank : SoundId::Thud, e.time, e.position, gain,
                       nearReach)};
        }
        case SoundEventKind::Goal:
            return {at(SoundId::Horn, e.time, e.position, 0.8f, farReach), atListener(SoundId::Cheer, e.time, 0.9f)};
        case SoundEventKind::Firework: {
            const FireworkBurst burst = fireworkBurst(e.position, e.velocity);
            const double bangTime = e.time + burst.delay;
            std::vector<SoundCue> cues = {at(SoundId::Rocket, e.time, e.position, 0.7f, 20.0f),
                                          at(SoundId::Bang, bangTime, burst.position, 1.0f, farReach)};
            if (const std::optional<double> crackle = crackleAfterBurst(e.velocity.y)) {
                cues.push_back(at(SoundId::Crackle, bangTime + *crackle, burst.position, 0.8f, farReach));
            }
            return cues;
        }
        case SoundEventKind::GameOver: return {atListener(SoundId::FinalWhistle, e.time, 0.9f)};
        // A ghost's goal: only a soft beep at its ring, no horn, cheer or firework.
        case SoundEventKind::GhostGoal: return {at(SoundId::Beep, e.time, e.position, 0.3f, farReach)};
    }
    return {};
}

std::vector<SoundCue> countdownCues(double timeLeftBefore, double timeLeftAfter, double now) {
    std::vector<SoundCue> cues;
    for (int second = 5; second >= 1; --second) {
        if (timeLeftBefore >= second && timeLeftAfter < second) cues.push_back(atListener(SoundId::Beep, now, 0.6f));
    }
    return cues;
}

float windGain(float flightSpeed) {
    const float s = clamp01(std::fabs(flightSpeed) / playerTopSpeed);
    return 0.05f + 0.55f * s * s;
}

float windPitch(float flightSpeed) {
    return 0.85f + 0.45f * clamp01(std::fabs(flightSpeed) / playerTopSpeed);
}

float whooshGain(float distance) {
    const float nearness = clamp01(1.0f - (distance - 6.0f) / (30.0f - 6.0f));
    return 0.25f * nearness * nearness;
}

BackgroundLevels backgroundLevels(float flightSpeed, const std::array<float, 2>& windmillDistances) {
    return {0.12f,
            windGain(flightSpeed),
            windPitch(flightSpeed),
            {whooshGain(windmillDistances[0]), whooshGain(windmillDistances[1])}};
}

float masterGain(int volume, bool muted) {
    if (muted) return 0.0f;
    const float v = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
    return v * v;
}
