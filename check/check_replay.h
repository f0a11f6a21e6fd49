// A recorded game checked: its steps run on the rules' world as fast as they run, and the end
// said in one line, the same in the game (--replay FILE --check) and the checker.
#pragma once

#include "game/replay_format.h"
#include "game/rules_world.h"

#include <cstdint>
#include <string>

struct ReplayVerdict {
    int score = 0;
    std::uint64_t stateHash = 0;
    bool timed = false;       // a level timed to its goals
    long finishedAtStep = 0;  // its last goal's step; 0: time ran out first
};

// The replay's game run to its last step on a copy of the world as set up, turned with the
// replay's own sensitivity.
ReplayVerdict checkReplay(const RulesWorld& start, const Replay& replay);

// "replay: score 3, state 0123456789abcdef"; a level timed to its goals adds the time of its
// last goal, ", time 12.345" (", time none" when time ran out first).
std::string verdictLine(const ReplayVerdict& verdict);
