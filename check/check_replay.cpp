// The replay's check.
#include "check/check_replay.h"

#include "game/simulation.h"

ReplayVerdict checkReplay(const RulesWorld& start, const Replay& replay) {
    RulesWorld world = start;
    world.camera.mouseSensitivity = replay.mouseSensitivity;
    GameSession session(world, replay.seed);
    GameEvents events;
    for (const StepInput& input : replay.steps) {
        session.step(input, events);
        events.clear();
    }
    return {session.state().score, session.stateHash()};
}

std::string verdictLine(const ReplayVerdict& verdict) {
    return "replay: score " + std::to_string(verdict.score) + ", state " + hashText(verdict.stateHash);
}
