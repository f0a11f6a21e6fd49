// The stepped game, the frames' steps and the end-state hash.
#include "game/simulation.h"

#include "game/state_hash.h"

#include <cmath>
#include <cstdio>

GameSession::GameSession(const RulesWorld& start, std::uint64_t seed) : GameSession(start, seed, GameState{}) {
    state_.timeLeft = world_.level.timeLimit;
}

GameSession::GameSession(const RulesWorld& start, std::uint64_t seed, const GameState& state)
    : world_(start), state_(state), random_(seed), seed_(seed) {
    memory_.prevBallPosition = ballPosition(world_, state_.ballHeld);
}

void GameSession::step(const StepInput& input, GameEvents& events) {
    gameStep(world_, state_, memory_, random_, input, events);
}

std::uint64_t GameSession::stateHash() const {
    StateHash h;
    const CameraMotion& camera = world_.camera;
    h.add(camera.transform);
    h.add(camera.pitch);
    h.add(camera.velocity);
    h.add(ballWorldTransform(world_, state_.ballHeld));
    h.add(state_.ballVelocity);
    h.add(state_.ballHeld);
    h.add(state_.ballInFlight);
    h.add(state_.score);
    h.add(memory_.steps);
    h.add(state_.timeLeft);
    // What only some levels' games have: the ring a goal must go through next, the step that
    // finished a timed level. Classic's games hash as they always did.
    if (world_.level.scoring == Scoring::InOrder) h.add(state_.nextRing);
    if (world_.level.scoring == Scoring::TimeToGoals) h.add(state_.finishedAtStep);
    return h.value();
}

int StepClock::stepsFor(double frameSeconds) {
    if (!(frameSeconds > 0.0)) frameSeconds = 0.0;  // a clock that stood still or went back
    carried_ = std::fmin(carried_ + frameSeconds, maxFrameSeconds);
    // A hair of tolerance: frames of 1/144 s must add up to whole steps where the sums meet.
    const int steps = static_cast<int>(std::floor(carried_ * stepsPerSecond + 1e-6));
    carried_ = std::fmax(carried_ - static_cast<double>(steps) / stepsPerSecond, 0.0);
    return steps;
}

int runFrameSteps(GameSession& session, StepClock& clock, double frameSeconds,
                  const std::function<StepInput()>& nextInput, GameEvents& events) {
    const int steps = clock.stepsFor(frameSeconds);
    for (int i = 0; i < steps; ++i) session.step(nextInput(), events);
    return steps;
}

std::string hashText(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
