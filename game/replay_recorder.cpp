// The recorder.
#include "game/replay_recorder.h"

#include "core/version.h"

// Sets the replay's header once, leaving the format version at its current default; after that
// only the steps grow.
ReplayRecorder::ReplayRecorder(std::uint64_t seed, std::uint32_t stepsPerSecond, float mouseSensitivity,
                               std::uint64_t rulesFingerprint, const std::string& level) {
    replay_.gameVersion = vortballVersion;
    replay_.stepsPerSecond = stepsPerSecond;
    replay_.seed = seed;
    replay_.mouseSensitivity = mouseSensitivity;
    replay_.rulesFingerprint = rulesFingerprint;
    replay_.level = level;
}

void ReplayRecorder::add(const StepInput& input) {
    // At the limit further input is dropped silently, so the replay holds the beginning of the
    // game.
    if (replay_.steps.size() < maxReplaySteps) replay_.steps.push_back(input);
}
