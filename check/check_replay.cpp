// The replay's check.
#include "check/check_replay.h"

#include "game/simulation.h"

#include <cstdio>

// Works on its own copy, so start is unchanged and can serve for another replay. The seed and the
// recorded inputs drive the session; the score, hash and finishing step are read from its state
// after the last input, and the events are dropped unread.
ReplayVerdict checkReplay(const RulesWorld& start, const Replay& replay) {
    RulesWorld world = start;
    world.camera.mouseSensitivity = replay.mouseSensitivity;
    GameSession session(world, replay.seed);
    GameEvents events;
    for (const StepInput& input : replay.steps) {
        session.step(input, events);
        events.clear();
    }
    return {session.state().score, session.stateHash(), start.level.scoring == Scoring::TimeToGoals,
            session.state().finishedAtStep};
}

std::string verdictLine(const ReplayVerdict& verdict) {
    std::string line = "replay: score " + std::to_string(verdict.score) + ", state " + hashText(verdict.stateHash);
    if (!verdict.timed) return line;
    // Step 0 stands for no finish, so it is told apart before it could be printed as a time.
    if (verdict.finishedAtStep == 0) return line + ", time none";
    char time[32];
    std::snprintf(time, sizeof time, ", time %.3f", stepTime(verdict.finishedAtStep));
    return line + time;
}
