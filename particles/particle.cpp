// Plain rules of the particle lists.
#include "particles/particle.h"

#include <algorithm>
#include <cmath>

// Holds the particle rules that work on plain values and make no graphics calls: the launch
// record, the sizes, the buffer roles and the drawn shape. Three of them keep the capacity
// together: acceptsLaunch turns a launch away at the limit, grownListRoom never grows past it, and
// countAfterUpdate cuts an update's larger count back to it.
Particle launchRecord(const glm::vec3& position, const glm::vec3& velocity, const glm::vec3& colour) {
    Particle p{};  // no padding in the record: every byte starts at zero
    p.position = glm::vec4(position, 1.0f);
    p.velocity = glm::vec4(velocity, 0.0f);
    p.color = glm::vec4(colour, 1.0f);
    p.paramsA = glm::vec4(4.0f, -1.0f, -1.0f, -1.0f);
    p.paramsB = glm::vec4(0.0f, -1.0f, -1.0f, -1.0f);
    p.intParam = 3;
    return p;
}

std::uint32_t particleGroupCount(std::uint32_t count) {
    // The factor is 1/128, so 128 gives 1, 129 gives 2 and 0 gives 0. A float holds whole numbers
    // exactly up to 2^24, well above the capacity of 2^20.
    return static_cast<std::uint32_t>(std::ceil(static_cast<float>(count) * 0.0078125f));
}

bool acceptsLaunch(std::uint32_t particleCount) {
    return particleCount < particleCapacity;
}

std::uint32_t countAfterUpdate(std::uint32_t writtenCounter) {
    return writtenCounter < particleCapacity ? writtenCounter : particleCapacity;
}

std::uint32_t grownListRoom(std::uint32_t room, std::uint32_t needed) {
    if (needed <= room) return room;
    // Starts from at least 1, since doubling zero would never end, and uses 64 bits so that
    // doubling cannot wrap. Room 4096 with 10000 needed grows to 16384.
    std::uint64_t grown = std::max<std::uint64_t>(room, 1);
    while (grown < needed) grown *= 2;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, particleCapacity));
}

ParticleBufferRoles particleBufferRoles(bool useBuf1, unsigned int particleBuffer1, unsigned int particleBuffer0) {
    // Flipping the flag swaps the two roles, so the list just written becomes the next input
    // without copying.
    if (useBuf1) return {particleBuffer0, particleBuffer1};
    return {particleBuffer1, particleBuffer0};
}

std::array<float, static_cast<std::size_t>(particleShapeVertexCount) * 3> particleShape() {
    // Equator corners and apexes before scaling; each triangle by its three corners.
    const float h = 0.5f;
    const float corners[particleShapeVertexCount][3] = {
        {-h, 0, -h}, {h, 0, -h}, {0, h, 0},   {h, 0, -h}, {h, 0, h},   {0, h, 0},  {h, 0, h},  {-h, 0, h},
        {0, h, 0},   {-h, 0, h}, {-h, 0, -h}, {0, h, 0},  {-h, 0, -h}, {0, -h, 0}, {h, 0, -h}, {h, 0, -h},
        {0, -h, 0},  {h, 0, h},  {h, 0, h},   {0, -h, 0}, {-h, 0, h},  {-h, 0, h}, {0, -h, 0}, {-h, 0, -h}};
    std::array<float, static_cast<std::size_t>(particleShapeVertexCount) * 3> shape{};
    for (int v = 0; v < particleShapeVertexCount; ++v) {
        // Scaling 0.5 by 0.2 puts each corner coordinate at 0.1 or 0 from the centre.
        for (int c = 0; c < 3; ++c) shape[v * 3 + c] = corners[v][c] * 0.2f;
    }
    return shape;
}
