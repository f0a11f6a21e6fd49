// The firework particle record shared with the compute program, and the plain rules of the
// particle lists: capacity, launch record, work-group count, buffer roles and the drawn shape.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

// One particle as the GPU stores it: a std430 array of this record has these offsets and a
// stride of 96 bytes. What the fields mean after the launch is the compute program's business.
struct Particle {
    glm::vec4 position;
    glm::vec4 velocity;
    glm::vec4 color;
    glm::vec4 paramsA;
    glm::vec4 paramsB;
    std::int32_t intParam = 0;
    std::int32_t reserved[3] = {};
};

static_assert(sizeof(Particle) == 96, "the GPU record is 96 bytes");
static_assert(offsetof(Particle, velocity) == 16 && offsetof(Particle, color) == 32 &&
                  offsetof(Particle, paramsA) == 48 && offsetof(Particle, paramsB) == 64 &&
                  offsetof(Particle, intParam) == 80 && offsetof(Particle, reserved) == 84,
              "the record's offsets match the compute program's std430 layout");

// Each list holds at most this many records: 0x6000000 bytes of 96-byte records.
inline constexpr std::uint32_t particleCapacity = 1048576;
inline constexpr std::size_t particleBufferBytes = 0x6000000;
static_assert(particleBufferBytes == particleCapacity * sizeof(Particle), "a buffer holds exactly the capacity");

// The lists' memory is claimed as particles need it: each buffer starts with room for this many
// records (a firework has at most about 2,200), and grows by doubling up to the capacity, so the
// 96 MiB of a full list are written only when that many particles fly.
inline constexpr std::uint32_t initialListRoom = 4096;

// The room a list needs to hold `needed` records: the current room while it suffices, else at
// least double it, never beyond the capacity.
std::uint32_t grownListRoom(std::uint32_t room, std::uint32_t needed);

// The compute program's local size.
inline constexpr std::uint32_t particleGroupSize = 128;

// The record one launch appends: everything zero, then the launch values.
Particle launchRecord(const glm::vec3& position, const glm::vec3& velocity, const glm::vec3& colour);

// Work groups of 128 for count records, computed in single precision as the ceiling of count / 128.
std::uint32_t particleGroupCount(std::uint32_t count);

// A launch goes in only while the current list has room.
bool acceptsLaunch(std::uint32_t particleCount);

// The particle count after an update: the compute program's counter counts the records it
// tried to write, including those cut at the capacity.
std::uint32_t countAfterUpdate(std::uint32_t writtenCounter);

// Which buffer is the current list (launch target and update input) and which the next list
// (update output) for a value of useBuf1.
struct ParticleBufferRoles {
    unsigned int current;
    unsigned int next;
};
ParticleBufferRoles particleBufferRoles(bool useBuf1, unsigned int particleBuffer1, unsigned int particleBuffer0);

// The drawn shape: an octahedron 0.2 across, 8 triangles of x, y, z corners.
inline constexpr int particleShapeVertexCount = 24;
std::array<float, static_cast<std::size_t>(particleShapeVertexCount) * 3> particleShape();
