// The replay format, read and written side by side: a header (magic word, format version, game
// version, step rate, random seed, the mouse sensitivity the look was turned with, the rules'
// fingerprint) and the input
// the rules saw at every step, run-length coded; an end record with the step count and a CRC-32
// closes the file. docs/REPLAYS-AND-SCORES.md describes the layout byte by byte.
#pragma once

#include "core/launch_options.h"
#include "core/step_input.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr char replayMagic[4] = {'V', 'B', 'R', 'P'};
// Version 2 added a gamepad's analog thrust and runs of steady look, version 3 the rules'
// fingerprint, version 4 the level's name (its fingerprint is the rules' fingerprint of its
// world); versions 1 to 3 still play, as games of Classic.
inline constexpr std::uint16_t replayFormatVersion = 4;
inline constexpr std::uint16_t oldestReplayFormatVersion = 1;
// An hour of steps: far beyond a game (40 s and a last ball's flight), and a bound on what a
// damaged file can make the reader allocate or the check run.
inline constexpr std::uint32_t maxReplaySteps = 3600u * 240u;
// The level every replay before version 4 was played on, and a new one is unless it says.
inline constexpr const char* classicLevelName = "Classic";
// A level's name in a replay: at most this many bytes of UTF-8 (40 characters of up to 4 bytes).
inline constexpr std::size_t maxReplayLevelNameBytes = 160;
// The largest file a game of so many steps can make: the longest header (63 bytes and a level's
// name, 161 at most), each step a record of its own with a look, F6 and a thrust (15 bytes), the
// end record (9 bytes).
constexpr std::size_t replayBytesFor(std::uint32_t steps) {
    return 63 + 1 + maxReplayLevelNameBytes + 15 * std::size_t{steps} + 9;
}
// Nothing larger than an hour's replay is read.
inline constexpr std::size_t maxReplayBytes = replayBytesFor(maxReplaySteps);

struct Replay {
    std::uint16_t formatVersion = replayFormatVersion;
    std::string gameVersion;
    std::uint32_t stepsPerSecond = 0;
    std::uint64_t seed = 0;
    float mouseSensitivity = defaultMouseSensitivity;  // the camera's, which turns the recorded look
    std::optional<std::uint64_t> rulesFingerprint;     // the rules it was played under; none before version 3
    std::string level = classicLevelName;              // the level it was played on
    std::vector<StepInput> steps;
};

std::string encodeReplay(const Replay& replay);

// The replay, or what is wrong with the bytes in a few words ("is truncated: ...").
struct ReplayReading {
    std::optional<Replay> replay;
    std::string problem;
};
ReplayReading decodeReplay(const std::string& bytes);
