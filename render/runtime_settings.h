// The render switches the function keys change at run time, read by the renderer, the sun's
// pass and the particles every frame.
#pragma once

#include <GL/glew.h>

struct RuntimeSettings {
    bool wireframe = false;
    GLenum textureMagFilter = GL_LINEAR;
    GLenum textureMinFilter = GL_LINEAR;
    bool frustumCulling = true;
    bool blending = true;  // mirrors whether GL_BLEND is enabled
};

extern RuntimeSettings runtimeSettings;
