// The particle lists on the GPU, their compute pass and their instanced draw.
#include "particles/particle_system.h"

#include "render/runtime_settings.h"
#include "particles/particle.h"
#include "render/uniforms.h"

namespace {

GLuint createTimeStepBuffer() {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    glBufferData(GL_SHADER_STORAGE_BUFFER, sizeof(float), nullptr, GL_STATIC_DRAW);
    return buffer;
}

GLuint createCounterBuffer() {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, buffer);
    glBufferData(GL_ATOMIC_COUNTER_BUFFER, 2 * sizeof(GLuint), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
    return buffer;
}

GLsizeiptr listBytes(std::uint32_t records) {
    return static_cast<GLsizeiptr>(records) * static_cast<GLsizeiptr>(sizeof(Particle));
}

// Room for the first records only: the driver writes every byte it is given at once. Stays bound
// to GL_SHADER_STORAGE_BUFFER, as the set-up leaves it.
GLuint createParticleBuffer() {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    glBufferData(GL_SHADER_STORAGE_BUFFER, listBytes(initialListRoom), nullptr, GL_STATIC_DRAW);
    return buffer;
}

// Position (attribute first) and colour (attribute first + 1) of each instance, from the buffer
// bound to GL_ARRAY_BUFFER.
void setInstanceAttributes(GLuint first) {
    const GLsizei stride = sizeof(Particle);
    const GLuint offsets[2] = {offsetof(Particle, position), offsetof(Particle, color)};
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(first + i);
        glVertexAttribPointer(first + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offsets[i])));
        glVertexAttribDivisor(first + i, 1);
    }
}

}  // namespace

ParticleSystem::ParticleSystem()
    : timeStepBuffer(createTimeStepBuffer()),
      counterBuffer(createCounterBuffer()),
      particleBuffer1(createParticleBuffer()),
      particleBuffer0(createParticleBuffer()),
      particleShader("Shaders/particle.vert", "Shaders/particle.frag"),
      listRoom(initialListRoom) {
    glGenBuffers(1, &shapeBuffer);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);

    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer1);
    setInstanceAttributes(0);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer0);
    setInstanceAttributes(2);

    const auto shape = particleShape();
    glBindBuffer(GL_ARRAY_BUFFER, shapeBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(shape), shape.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(4);

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

void ParticleSystem::spawnParticle(float x, float y, float z, float vx, float vy, float vz, float red, float green,
                                   float blue) {
    // A list holds at most the capacity: a launch into a full list has nowhere to go.
    if (!acceptsLaunch(particleCount)) return;
    reserve(particleCount + 1);
    const ParticleBufferRoles roles = particleBufferRoles(useBuf1, particleBuffer1, particleBuffer0);
    const Particle record = launchRecord({x, y, z}, {vx, vy, vz}, {red, green, blue});
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, roles.current);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, static_cast<GLintptr>(particleCount) * sizeof(Particle), sizeof(Particle),
                    &record);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    ++particleCount;
}

void ParticleSystem::reserve(std::uint32_t records) {
    const std::uint32_t room = grownListRoom(listRoom, records);
    if (room == listRoom) return;
    const ParticleBufferRoles roles = particleBufferRoles(useBuf1, particleBuffer1, particleBuffer0);
    // New storage drops the old: the current list's records wait in a copy meanwhile. The next
    // list is written whole by the next update. The names stay, and with them the vertex array.
    const GLsizeiptr kept = listBytes(particleCount);
    GLuint copy = 0;
    if (kept > 0) {
        glGenBuffers(1, &copy);
        glBindBuffer(GL_COPY_WRITE_BUFFER, copy);
        glBufferData(GL_COPY_WRITE_BUFFER, kept, nullptr, GL_STREAM_COPY);
        glBindBuffer(GL_COPY_READ_BUFFER, roles.current);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, kept);
    }
    for (GLuint buffer : {roles.current, roles.next}) {
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
        glBufferData(GL_SHADER_STORAGE_BUFFER, listBytes(room), nullptr, GL_STATIC_DRAW);
    }
    if (kept > 0) {
        glBindBuffer(GL_COPY_READ_BUFFER, copy);
        glBindBuffer(GL_COPY_WRITE_BUFFER, roles.current);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, kept);
        glDeleteBuffers(1, &copy);  // a temporary of our own
    }
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    listRoom = room;
}

void ParticleSystem::updateParticles(float deltaTime) {
    std::uint32_t written = runUpdate(deltaTime);
    // The program drops what does not fit in the next list's room but counts it: with room to
    // grow, the list grows and the same pass runs again on the unchanged current list.
    if (written > listRoom && listRoom < particleCapacity) {
        reserve(written);
        written = runUpdate(deltaTime);
    }
    particleCount = countAfterUpdate(written);
}

std::uint32_t ParticleSystem::runUpdate(float deltaTime) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, timeStepBuffer);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof(float), &deltaTime);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 7, timeStepBuffer);

    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counterBuffer);
    auto* counters = static_cast<GLuint*>(glMapBufferRange(GL_ATOMIC_COUNTER_BUFFER, 0, 2 * sizeof(GLuint),
                                                           GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    if (counters) {
        counters[0] = 0;
        counters[1] = particleCount;
    }
    glUnmapBuffer(GL_ATOMIC_COUNTER_BUFFER);
    glMemoryBarrier(GL_ATOMIC_COUNTER_BARRIER_BIT);
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, 0, counterBuffer);

    const ParticleBufferRoles roles = particleBufferRoles(useBuf1, particleBuffer1, particleBuffer0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, roles.current);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 2, roles.next);

    glUseProgram(emitterShader.program);
    glDispatchCompute(particleGroupCount(particleCount), 1, 1);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    glMemoryBarrier(GL_ATOMIC_COUNTER_BARRIER_BIT);
    glUseProgram(0);

    // Mapping for reading waits for the pass to finish.
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counterBuffer);
    const auto* counter =
        static_cast<const GLuint*>(glMapBufferRange(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof(GLuint), GL_MAP_READ_BIT));
    const std::uint32_t written = counter ? *counter : 0;
    glUnmapBuffer(GL_ATOMIC_COUNTER_BUFFER);
    return written;
}

void ParticleSystem::drawParticles(glm::mat4 view, glm::mat4 projection) {
    if (runtimeSettings.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glUseProgram(particleShader.program);
    particleShader.setView(view);
    setUniform(particleShader.program, "projection", projection);
    setUniform(particleShader.program, "useBuf1", useBuf1 ? 1 : 0);
    glBindVertexArray(vao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, particleShapeVertexCount, static_cast<GLsizei>(particleCount));
    glBindVertexArray(0);
    glUseProgram(0);
    // The list just drawn is the update's output: it takes the next frame's launches.
    useBuf1 = !useBuf1;
    if (runtimeSettings.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
