// Replay files: a header (magic word, format version, game version, step rate, random seed, the
// mouse sensitivity the look was turned with) and
// the input the rules saw at every step, run-length coded; an end record with the step count and
// a CRC-32 closes the file. The README describes the layout byte by byte.
#pragma once

#include "core/step_input.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

inline constexpr char replayMagic[4] = {'V', 'B', 'R', 'P'};
inline constexpr std::uint16_t replayFormatVersion = 1;
// An hour of steps: far beyond a game (40 s and a last ball's flight), and a bound on what a
// damaged file can make the reader allocate or the check run.
inline constexpr std::uint32_t maxReplaySteps = 3600u * 240u;

struct Replay {
    std::uint16_t formatVersion = replayFormatVersion;
    std::string gameVersion;
    std::uint32_t stepsPerSecond = 0;
    std::uint64_t seed = 0;
    float mouseSensitivity = 0.12f;  // the camera's, which turns the recorded look
    std::vector<StepInput> steps;
};

std::string encodeReplay(const Replay& replay);

// The replay, or what is wrong with the bytes in a few words ("is truncated: ...").
struct ReplayReading {
    std::optional<Replay> replay;
    std::string problem;
};
ReplayReading decodeReplay(const std::string& bytes);
// As decodeReplay, for a file; a file that cannot be read is a problem too.
ReplayReading readReplayFile(const std::string& path);

// The one line that reports a replay that cannot be played.
std::string replayProblemLine(const std::string& path, const std::string& problem);

// "vortball-2025-03-04_05-06-07-score-3.vbreplay" for a game started at that local time; while
// that name is taken, "-2", "-3", ... go before the extension.
std::string replayFileName(const std::tm& localStart, int score, const std::string& folder);

// Gathers a game's steps as they run and writes them out.
class ReplayRecorder {
public:
    ReplayRecorder(std::uint64_t seed, std::uint32_t stepsPerSecond, float mouseSensitivity);
    void add(const StepInput& input);
    const Replay& replay() const { return replay_; }
    // Writes the replay safely to the path (folders are made); returns an empty string or why not.
    std::string save(const std::string& path) const;

private:
    Replay replay_;
};
