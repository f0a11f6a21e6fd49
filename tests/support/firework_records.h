// A firework's records as the compute program keeps them after their first update (its header in
// Shaders/particle_emitter.comp says how), read back by tests: what each record is, its age and
// what the particle shaders draw of it.
#pragma once

#include "particles/firework_shells.h"
#include "particles/particle.h"

#include <glm/packing.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>

// What a record is; a shell's stars are Peony + the shell's band.
enum class RecordKind : unsigned { Rocket, RocketSpark, Peony, Willow, Ring, Chrysanthemum, Crossette, Strobe, Piece };

inline RecordKind recordKind(const Particle& p) {
    return static_cast<RecordKind>(static_cast<unsigned>(p.paramsA.w) >> 20);
}

inline RecordKind starKindOf(ShellKind shell) {
    return static_cast<RecordKind>(static_cast<unsigned>(RecordKind::Peony) + static_cast<unsigned>(shell));
}

inline bool isStar(RecordKind kind) {
    return kind >= RecordKind::Peony;
}

inline float recordAge(const Particle& p) {
    return p.velocity.w;
}

// A record as the compute program keeps it, with its look still to be worked out: an update
// (of any step) draws it.
inline Particle fireworkRecord(RecordKind kind, const glm::vec3& position, const glm::vec3& velocity, float age,
                               float fuse, float colour, std::uint32_t seed = 12345) {
    Particle p{};
    p.position = glm::vec4(position, 0.3f);
    p.velocity = glm::vec4(velocity, age);
    p.paramsA = glm::vec4(fuse, colour, 0.0f, static_cast<float>(seed + (static_cast<std::uint32_t>(kind) << 20)));
    return p;
}

// What the particle shaders are given to draw.
struct DrawnLook {
    glm::vec3 light;  // the head's colour times its brightness
    float heat = 0;   // how white-hot its core burns, 0 to 1
    glm::vec3 trail;  // from the head back along its path (m)
    float tint = 0;   // the trail's colour: the star's own (0) to gold (1)
    float size = 0;   // the glow's radius (m)

    float brightness() const { return std::max(light.r, std::max(light.g, light.b)); }
};

inline glm::vec2 halves(float packed) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &packed, sizeof bits);
    return glm::unpackHalf2x16(bits);
}

inline DrawnLook drawnLook(const Particle& p) {
    const glm::vec2 redGreen = halves(p.color.x), blueHeat = halves(p.color.y);
    const glm::vec2 trailXY = halves(p.color.z), trailZTint = halves(p.color.w);
    DrawnLook look;
    look.light = {redGreen.x, redGreen.y, blueHeat.x};
    look.heat = blueHeat.y;
    look.trail = {trailXY.x, trailXY.y, trailZTint.x};
    look.tint = trailZTint.y;
    look.size = p.position.w;
    return look;
}
