// The fireworks on the GPU: launches append records to the current list, one compute pass per
// frame writes the next list into the other buffer, and one instanced draw shows it.
#pragma once

#include "render/shader.h"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include <cstdint>

class ParticleSystem {
public:
    // Builds the buffers, both programs and the instanced draw set-up; the GL context is current.
    ParticleSystem();

    // Appends one launch record to the current list; ignored while the list is full.
    void spawnParticle(float x, float y, float z, float vx, float vy, float vz, float red, float green, float blue);
    // Runs the compute pass with the frame's time step and reads the new count back.
    void updateParticles(float deltaTime);
    // Draws the list just written into the bound framebuffer, then flips the buffer roles.
    void drawParticles(glm::mat4 view, glm::mat4 projection);
    // Gives both lists room for at least this many records (at most the capacity), keeping the
    // current list's records.
    void reserve(std::uint32_t records);

    // Members in the order they are built.
    GLuint timeStepBuffer = 0;  // one float: the frame's time step
    GLuint counterBuffer = 0;   // counter 0: records written; counter 1: records in the input
    GLuint particleBuffer1 = 0;
    GLuint particleBuffer0 = 0;
    ComputeShader emitterShader;
    Shader particleShader;
    GLuint shapeBuffer = 0;
    GLuint vao = 0;
    // While false the current list is particleBuffer1 and the update writes particleBuffer0.
    bool useBuf1 = false;
    std::uint32_t particleCount = 0;  // records in the current list
    std::uint32_t listRoom = 0;       // records each buffer has room for

private:
    // One compute pass over the current list; returns the counter of records it tried to write.
    std::uint32_t runUpdate(float deltaTime);
};
