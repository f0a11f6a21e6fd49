// The switches the function keys change at run time, read by the renderer, the sun's pass, the
// particles and the overlay every frame.
#pragma once

#include <GL/glew.h>

#include <string>

struct RuntimeSettings {
    bool showHelp = false;
    bool frameTimeFlag = false;
    bool wireframe = false;
    GLenum textureMagFilter = GL_LINEAR;
    GLenum textureMinFilter = GL_LINEAR;
    bool frustumCulling = true;
    bool blending = true;  // mirrors whether GL_BLEND is enabled
    bool muted = false;    // M; starts as the launch options say
    std::string statusMessage;
    float statusTimer = 0.0f;
};

extern RuntimeSettings runtimeSettings;
