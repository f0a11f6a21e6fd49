// The quad of six (x, y, z, u, v) vertices spanning -1..1 that the sun, the flares, the blur and
// the composite all draw.
#pragma once

#include <GL/glew.h>

// Creates and fills the vertex array and buffer (attribute 0 position, 1 texture coordinates)
// and leaves both bound.
void createTexturedQuad(GLuint& vao, GLuint& vbo);
