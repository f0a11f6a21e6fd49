// What the rules' tests share: the rules' world read from the run folder's data (the tests run
// there) as the checker reads it, and the recorded games of the corpus.
#pragma once

#include "check/world_data.h"
#include "files/replay_files.h"

#include <gtest/gtest.h>

#include <string>

// The world of a new game, turning at the default sensitivity; a failure when the data is missing.
inline RulesWorld dataRulesWorld() {
    std::string problem;
    std::optional<RulesWorld> world = loadRulesWorld(defaultMouseSensitivity, problem);
    if (!world) ADD_FAILURE() << problem;
    return world ? std::move(*world) : RulesWorld{};
}

// A recorded game of tests/game/corpus, by its file's name.
inline std::string corpusPath(const std::string& name) {
    return std::string(VORTBALL_SOURCE_DIR) + "/tests/game/corpus/" + name;
}

// The corpus's games with the line their check printed when they were recorded, which every
// later build must print (tests/game/corpus/README.md says how each was played).
struct RecordedGame {
    const char* file;
    const char* line;
};
inline constexpr RecordedGame recordedGames[] = {
    {"autopilot.vbreplay", "replay: score 1, state d22da37a00025b3c\n"},
    {"misses.vbreplay", "replay: score 0, state 7016bfdd2bfef06d\n"},
    {"f6-resize.vbreplay", "replay: score 0, state 81f89fd119fd789e\n"},
};

// glibc picks the maths functions' variants by the processor when a program starts; with these
// turned off a program runs what a processor without FMA and AVX2 runs.
inline constexpr const char* withoutFmaVariants = "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA";

inline Replay corpusReplay(const std::string& name) {
    const ReplayReading reading = readReplayFile(corpusPath(name));
    if (!reading.replay) ADD_FAILURE() << name << " " << reading.problem;
    return reading.replay ? *reading.replay : Replay{};
}
