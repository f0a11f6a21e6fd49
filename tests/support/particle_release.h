// Gives back a test's particle system's GL objects: the game keeps its one system for the
// program's life, but tests make one each, and its lists may have grown to 96 MiB apiece.
#pragma once

#include "particles/particle_system.h"

#include <GL/glew.h>

inline void releaseParticleSystem(ParticleSystem& particles) {
    const GLuint buffers[] = {particles.timeStepBuffer, particles.counterBuffer, particles.particleBuffer1,
                              particles.particleBuffer0, particles.shapeBuffer};
    glDeleteBuffers(5, buffers);
    glDeleteVertexArrays(1, &particles.vao);
    glDeleteProgram(particles.emitterShader.program);
    glDeleteProgram(particles.particleShader.program);
}
