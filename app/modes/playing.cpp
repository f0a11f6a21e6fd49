// Playing: a new game from its start, the countdown running; the player's look, clicks, keys and
// F6 go into the next step's input.
#include "app/game_sound.h"
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/played_games.h"
#include "game/game_state.h"
#include "render/runtime_settings.h"
#include "core/step_input.h"
#include "input/flight_controls.h"

#include <GLFW/glfw3.h>

namespace {

class Playing : public Mode {
public:
    ModeId id() const override { return ModeId::Playing; }

    // Raced: the game the change carries is the new game's ghost.
    void enter(ModeContext& context, const ModeChange& change) override {
        context.games->startNew(change.game);
        context.sound->newGame();
        uncover(context);
    }
    // Mouse look needs the captured cursor's unbounded movement; the cursor went on moving while
    // no game looked, and that is no look.
    void uncover(ModeContext& context) override {
        glfwSetInputMode(context.window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
        resetMouseLook();
    }

    // This game is kept as left early, and a new one starts.
    void restart(ModeContext& context) override {
        context.games->endCurrent();
        enter(context, ModeEvent::Restart);
    }

    void update(ModeContext& context, const FrameTiming& timing) override { context.games->playFrame(context, timing); }

    bool draw(ModeContext& context, float deltaTime) override {
        drawWorld(context, deltaTime, overlay(context));
        return true;
    }

    void point(ModeContext& context, double x, double y) override { cursorPosCallback(context.window, x, y); }
    void click(ModeContext& context, int button, int action) override {
        mouseButtonCallback(context.window, button, action, 0);
    }
    const GameState* shownGame(const ModeContext& context) const override { return &context.games->state(); }
    ModeOverlay overlay(const ModeContext& context) const override {
        ModeOverlay shown;
        shown.game = shownGame(context);
        context.games->ghostOverlay(shown);
        return shown;
    }

    bool key(ModeContext& /*context*/, int key, int /*scancode*/, int action, int /*mods*/) override {
        return shootKey(key, action);
    }
    // The pad flies in the steps; here only Start pauses and Back shows the help page.
    void pad(ModeContext& context, const PadState& now, const PadState& before) override {
        const PadFlight flight = padFlight(now, before, PadSettings{});
        if (flight.help) runtimeSettings.showHelp = !runtimeSettings.showHelp;
        if (flight.pause) context.handle(ModeEvent::Pause);
    }
    void ghost(ModeContext& context) override { context.games->toggleGhost(); }
    void firework(ModeContext& /*context*/) override {
        // The game's random sequence draws for it at the next step, so the replay has it too.
        if (pendingInput.fireworks < 255) ++pendingInput.fireworks;
    }
};

}  // namespace

std::unique_ptr<Mode> makePlayingMode() {
    return std::make_unique<Playing>();
}
