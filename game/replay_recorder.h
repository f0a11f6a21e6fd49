// A game's input gathered step by step into its replay, as the game runs.
#pragma once

#include "game/replay_format.h"

#include <cstdint>

class ReplayRecorder {
public:
    // A replay of this build of the game, with the game's seed, step rate, mouse sensitivity, the
    // fingerprint of the rules it is played under and the level it is played on.
    ReplayRecorder(std::uint64_t seed, std::uint32_t stepsPerSecond, float mouseSensitivity,
                   std::uint64_t rulesFingerprint, const std::string& level = classicLevelName);
    // The input of the next step; past maxReplaySteps nothing more is kept.
    void add(const StepInput& input);
    const Replay& replay() const { return replay_; }

private:
    Replay replay_;
};
