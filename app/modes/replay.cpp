// Watching a replay: the recorded game stepped by its own input, seed and sensitivity, and heard
// and shown like a game. The viewer's mouse and keys play no part in it; the viewer's F6 is a
// firework of its own that leaves the replayed game's random sequence untouched.
#include "app/fireworks.h"
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/random.h"
#include "app/simulation.h"
#include "app/world.h"
#include "core/game_state.h"

#include <optional>

namespace {

class Watching : public Mode {
public:
    explicit Watching(const Replay& replay) : replay_(replay), viewerRandom_(freshSeed()) {}

    ModeId id() const override { return ModeId::Replay; }

    void enter(ModeContext& context) override {
        RulesWorld start = context.world->rules;
        start.camera->mouseSensitivity = replay_.mouseSensitivity;
        gameState = GameState{};
        session_.emplace(start, gameState, replay_.seed);
        next_ = 0;
        showGame(session_->world(), *context.world);
    }

    void update(ModeContext& context, const FrameTiming& timing) override {
        GameEvents events;
        const double timeLeftBefore = gameState.timeLeft;
        // Its steps in order, then nothing: the world runs on after the game's end.
        runFrameSteps(
            *session_, clock_, timing.deltaTime,
            [this] { return next_ < replay_.steps.size() ? replay_.steps[next_++] : StepInput{}; }, events);
        hearSteps(context, *session_, events, timeLeftBefore, viewerFireworks_);
        viewerFireworks_.clear();
        traceSteps(context, events, timing.frameStart);
    }

    bool draw(ModeContext& context, float deltaTime) override {
        drawWorld(context, deltaTime, overlay(context));
        return true;
    }

    void firework(ModeContext& context) override {
        const FireworkLaunch launch = fireworkLaunch(viewerRandom_.unit());
        launchFirework(*context.world->particles, launch);
        viewerFireworks_.push_back(GameEvent::firework(session_->steps(), launch));
    }

private:
    const Replay& replay_;
    std::optional<GameSession> session_;
    StepClock clock_;
    std::size_t next_ = 0;
    GameRandom viewerRandom_;
    GameEvents viewerFireworks_;  // heard with the next frame's events
};

}  // namespace

std::unique_ptr<Mode> makeReplayMode(const Replay& replay) {
    return std::make_unique<Watching>(replay);
}
