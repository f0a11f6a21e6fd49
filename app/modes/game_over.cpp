// The game over: time is up and the result shows; the world runs on, a ball in flight may still
// score, then the game is kept and its table shows under the result. Enter plays again.
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/played_games.h"
#include "core/step_input.h"
#include "input/flight_controls.h"

namespace {

class GameOver : public Mode {
public:
    ModeId id() const override { return ModeId::GameOver; }

    // Playing again (or anything else that leaves the game) keeps the game first.
    void leave(ModeContext& context) override { context.games->endCurrent(); }

    // The rules take no more look or shots, but the keys and clicks go on into the replay until
    // the game is kept, as they did in play.
    void update(ModeContext& context, const FrameTiming& timing) override { context.games->playFrame(context, timing); }

    bool draw(ModeContext& context, float deltaTime) override {
        drawWorld(context, deltaTime, overlay(context));
        return true;
    }

    ModeOverlay overlay(const ModeContext& context) const override { return {false, context.games->scores()}; }

    void click(ModeContext& context, int button, int action) override {
        mouseButtonCallback(context.window, button, action, 0);
    }
    void firework(ModeContext& /*context*/) override {
        if (pendingInput.fireworks < 255) ++pendingInput.fireworks;
    }
};

}  // namespace

std::unique_ptr<Mode> makeGameOverMode() {
    return std::make_unique<GameOver>();
}
