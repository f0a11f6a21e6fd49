// The function-key table.
#include "input/function_keys.h"

#include <GLFW/glfw3.h>

namespace {

const char* onOff(bool on) {
    return on ? "ON" : "OFF";
}

// The mipmap cycle; anything but its two mipmap modes counts as its start, plain linear.
GLenum nextMinFilter(GLenum current) {
    if (current == GL_LINEAR_MIPMAP_LINEAR) return GL_NEAREST_MIPMAP_LINEAR;
    if (current == GL_NEAREST_MIPMAP_LINEAR) return GL_LINEAR;
    return GL_LINEAR_MIPMAP_LINEAR;
}

// F5 calls this with the filter it has just stepped to, so the message names the new state. As in
// nextMinFilter, any other value counts as mipmapping off.
std::string minFilterStatus(GLenum filter) {
    if (filter == GL_LINEAR_MIPMAP_LINEAR) return "MipMapping Quality set to Linear";
    if (filter == GL_NEAREST_MIPMAP_LINEAR) return "MipMapping Quality set to Nearest Neighbour";
    return "MipMapping Quality turned off";
}

// The action of function key number n (1 .. 9) on the outcome so far.
void actFunctionKey(int n, KeyOutcome& out) {
    // These refer into out itself, so function keys held together build on one another: each sees
    // what the lower-numbered ones already changed.
    RuntimeSettings& s = out.settings;
    KeySwitches& k = out.switches;
    std::vector<std::string>& lines = out.consoleLines;
    switch (n) {
        case 1:
            k.showHelp = !k.showHelp;
            lines.push_back("F1 Help");
            break;
        case 2:
            k.frameTimeFlag = !k.frameTimeFlag;
            lines.push_back(std::string("F2 Frametime TBD:") + onOff(k.frameTimeFlag));
            break;
        case 3:
            s.wireframe = !s.wireframe;
            lines.push_back(std::string("F3 Wireframemode switched to ") + (s.wireframe ? "GL_LINE" : "GL_FILL"));
            break;
        case 4:
            // Any value other than GL_LINEAR becomes GL_LINEAR, so an unexpected filter falls back
            // into the two-way switch.
            s.textureMagFilter = s.textureMagFilter == GL_LINEAR ? GL_NEAREST : GL_LINEAR;
            lines.push_back("F4 TexturesamplingQuality NN/BL TBD");
            k.say(s.textureMagFilter == GL_NEAREST ? "Sampling Quality set to Nearest"
                                                   : "Sampling Quality set to Linear");
            break;
        case 5:
            // Stepping the mipmap mode also puts the magnification filter back to linear, which
            // undoes a nearest setting from F4. F4 leaves the minification filter alone.
            s.textureMagFilter = GL_LINEAR;
            s.textureMinFilter = nextMinFilter(s.textureMinFilter);
            lines.push_back("F5 MipMappingQuality off/NN/Lin TBD");
            k.say(minFilterStatus(s.textureMinFilter));
            break;
        case 6:
            // Only a request: nothing is launched here, and out starts without it, so it holds for
            // this one event.
            out.launchFirework = true;
            lines.push_back("F6 Effect #1 on/off TBD");
            k.say("Bei Orvals Bart, ein Feuerwerk!");
            break;
        case 7: lines.push_back("F7 Effect #2 on/off TBD"); break;
        case 8:
            s.frustumCulling = !s.frustumCulling;
            lines.push_back(std::string("F8 Frustum-Culling:") + onOff(s.frustumCulling));
            k.say(std::string("Frustum-Culling turned ") + onOff(s.frustumCulling));
            break;
        case 9:
            s.blending = !s.blending;
            // Raised whichever way the switch went; settings.blending tells the caller the
            // direction.
            out.switchBlending = true;
            lines.push_back(std::string("F9 Blending on/off TBD:") + onOff(s.blending));
            k.say(std::string("Blending turned ") + onOff(s.blending));
            break;
    }
}

}  // namespace

KeyOutcome handleKeyEvent(const RuntimeSettings& settings, const KeySwitches& switches, const HeldFunctionKeys& held,
                          int key, int action, const LaunchOptions& keys) {
    KeyOutcome out;
    // The arguments stay as they were and the changes go into these copies, so a toggle lasts only
    // if the caller keeps the returned settings and switches and passes them in next time.
    out.settings = settings;
    out.switches = switches;
    // Only a press closes or saves: a release or an auto-repeat of a held key must not.
    out.closeWindow = key == GLFW_KEY_ESCAPE && action == GLFW_PRESS;
    // Each test stands alone, so two actions set to the same key both happen on its press.
    out.takeScreenshot = key == keys.screenshotKey && action == GLFW_PRESS;
    out.switchFullscreen = key == keys.fullscreenKey && action == GLFW_PRESS;
    out.pause = key == keys.pauseKey && action == GLFW_PRESS;
    out.playAgain = (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) && action == GLFW_PRESS;
    out.toggleGhost = key == GLFW_KEY_G && action == GLFW_PRESS;
    // The loop looks neither at key nor at action, only at what is held. Ascending order matters:
    // with F4 and F5 both held and magnification at GL_LINEAR, F4 makes it GL_NEAREST and F5 then
    // returns it to GL_LINEAR.
    for (int n = 1; n <= 9; ++n) {
        if (held[static_cast<size_t>(n - 1)]) actFunctionKey(n, out);
    }
    // The key pressed now has the last word on the status line.
    if (key == keys.soundKey && action == GLFW_PRESS) {
        out.switches.muted = !out.switches.muted;
        out.switches.say(out.switches.muted ? "Sound off" : "Sound on");
    }
    return out;
}
