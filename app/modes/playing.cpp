// Playing: a new game from its start, the countdown running; the player's look, clicks, keys and
// F6 go into the next step's input.
#include "app/game_sound.h"
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/played_games.h"
#include "app/world.h"
#include "game/game_state.h"
#include "render/runtime_settings.h"
#include "input/flight_controls.h"

#include <GLFW/glfw3.h>

namespace {

class Playing : public Mode {
public:
    ModeId id() const override { return ModeId::Playing; }

    // Raced: the game the change carries is the new game's ghost, played on its level; a level
    // started from the Academy or the game over's Next lesson is played from now on.
    void enter(ModeContext& context, const ModeChange& change) override {
        const KnownLevel* level = change.level;
        if (!level && change.game) level = context.world->levels.find(change.game->level);
        if (level) context.games->useLevel(*level);
        context.games->startNew(change.game);
        context.sound->newGame();
        uncover(context);
    }
    // Mouse look needs the captured cursor's unbounded movement; the cursor went on moving while
    // no game looked, and that is no look.
    void uncover(ModeContext& context) override {
        glfwSetInputMode(context.window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
        context.games->controls().resetLook();
    }

    // This game is kept as left early, and a new one starts.
    void restart(ModeContext& context) override {
        context.games->endCurrent();
        enter(context, ModeEvent::Restart);
    }

    void update(ModeContext& context, const FrameTiming& timing) override { playGameFrame(context, timing); }

    bool draw(ModeContext& context, float deltaTime) override {
        drawWorld(context, deltaTime, overlay(context));
        return true;
    }

    void point(ModeContext& context, double x, double y) override { context.games->controls().cursorPos(x, y); }
    void click(ModeContext& context, int button, int action) override {
        context.games->controls().mouseButton(button, action);
    }
    const GameState* shownGame(const ModeContext& context) const override { return &context.games->state(); }
    ModeOverlay overlay(const ModeContext& context) const override {
        ModeOverlay shown;
        shown.game = shownGame(context);
        shown.ranked = context.games->ranked();
        shown.level = context.games->levelOverlay();
        context.games->ghostOverlay(shown);
        return shown;
    }

    bool key(ModeContext& context, int key, int /*scancode*/, int action, int /*mods*/) override {
        return context.games->controls().shootKey(key, action);
    }
    // The pad flies in the steps; here only Start pauses and Back shows the help page.
    void pad(ModeContext& context, const PadState& now, const PadState& before) override {
        const PadFlight flight = padFlight(now, before, PadSettings{});
        if (flight.help) context.world->switches.showHelp = !context.world->switches.showHelp;
        if (flight.pause) context.handle(ModeEvent::Pause);
    }
    void ghost(ModeContext& context) override { context.games->toggleGhost(); }
    void firework(ModeContext& context) override { context.games->controls().firework(); }
};

}  // namespace

std::unique_ptr<Mode> makePlayingMode() {
    return std::make_unique<Playing>();
}
