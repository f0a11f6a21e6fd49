// Paused: over the mode it paused (play, the game over or a replay), which it returns to. No
// steps, no countdown, every sound held; the picture is drawn only when it changes, and the
// loop sleeps until the window system has an event.
#include "app/game.h"
#include "app/game_sound.h"
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/trace.h"
#include "app/window_input.h"
#include "app/world.h"
#include "core/clock.h"
#include "core/step_input.h"
#include "input/flight_controls.h"

#include <GLFW/glfw3.h>

#include <iostream>

namespace {

class Paused : public Mode {
public:
    ModeId id() const override { return ModeId::Paused; }
    bool still() const override { return true; }

    void enter(ModeContext& context) override {
        glfwSetInputMode(context.window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        requestRedraw();
        say(true);
        context.sound->pauseAll();
    }

    void leave(ModeContext& context) override {
        glfwSetInputMode(context.window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
        // The free cursor moved while paused: that is no look, and a click that played on no shot.
        resetMouseLook();
        pendingInput.lookX = 0.0f;
        pendingInput.lookY = 0.0f;
        pendingInput.shoot = false;
        say(false);
        context.sound->resumeAll();
        // The time spent paused is no game time: the next frame's time starts now.
        context.stats.lastFrameTime = GameClock::now();
    }

    bool draw(ModeContext& context, float /*deltaTime*/) override {
        if (!takeRedrawRequest()) return false;
        setCameraMatrices(*context.world->renderer);
        drawWorld(context, 0.0f, overlay(context));
        return true;
    }

    // What the paused mode showed, with "PAUSED" over it.
    ModeOverlay overlay(const ModeContext& context) const override {
        const Mode* paused = context.modes.below();
        ModeOverlay shown = paused ? paused->overlay(context) : ModeOverlay{};
        shown.paused = true;
        return shown;
    }

    void click(ModeContext& context, int button, int action) override {
        if (button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_PRESS) context.handle(ModeEvent::Click);
    }
    // F6 is the paused mode's: it flies once the game goes on.
    void firework(ModeContext& context) override {
        if (Mode* paused = context.modes.below()) paused->firework(context);
    }

private:
    static void say(bool paused) {
        std::cout << (paused ? "Game paused" : "Game resumed") << std::endl;
        if (traceEnabled()) std::cerr << (paused ? "trace pause" : "trace resume") << std::endl;
    }
};

}  // namespace

std::unique_ptr<Mode> makePausedMode() {
    return std::make_unique<Paused>();
}
