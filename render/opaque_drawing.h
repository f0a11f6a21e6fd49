// Blending off for the extent of a pass that overwrites its target with opaque values.
#pragma once

#include <GL/glew.h>

// Blending whose source alpha is always 1 changes nothing on screen but reads every target
// pixel back; a software renderer pays for that. Restores the state it found (the F9 switch).
class OpaqueDrawing {
public:
    OpaqueDrawing() : blending_(glIsEnabled(GL_BLEND) == GL_TRUE) {
        if (blending_) glDisable(GL_BLEND);
    }
    ~OpaqueDrawing() {
        if (blending_) glEnable(GL_BLEND);
    }
    OpaqueDrawing(const OpaqueDrawing&) = delete;
    OpaqueDrawing& operator=(const OpaqueDrawing&) = delete;

private:
    bool blending_;
};
