// Replay files: reading, the problem line, names and writing.
#include "files/replay_files.h"

#include "game/rules_fingerprint.h"

#include <filesystem>

// Reads within the size limit, then decodes: an oversized file and a failed read each return their
// own problem with no replay, so decodeReplay is reached only when the read reported neither.
ReplayReading readReplayFile(const std::string& path) {
    FileRead file = readFileWithin(path, maxReplayBytes);
    if (file.tooLarge) return ReplayReading{std::nullopt, "is too large to be a replay"};
    if (!file.problem.empty()) return ReplayReading{std::nullopt, file.problem};
    return decodeReplay(file.bytes);
}

ReplayReading readPlayableReplay(const std::string& path, std::uint64_t rulesFingerprint) {
    ReplayReading reading = readReplayFile(path);
    // A failed read or decode keeps its own problem; the rules are compared only once there is a
    // replay to dereference.
    if (!reading.replay) return reading;
    std::string problem = rulesProblem(*reading.replay, rulesFingerprint);
    if (problem.empty()) return reading;
    return ReplayReading{std::nullopt, std::move(problem)};
}

std::string replayProblemLine(const std::string& path, const std::string& problem) {
    return "ERROR::REPLAY:: \"" + path + "\" " + problem;
}

std::string replayFileName(const std::tm& localStart, int score, int n) {
    // A four-digit year makes the stamp 19 characters plus its terminator, well within 32.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &localStart);
    const std::string number = n > 1 ? "-" + std::to_string(n) : "";
    return std::string("vortball-") + stamp + "-score-" + std::to_string(score) + number + ".vbreplay";
}

std::string saveReplay(const Replay& replay, const std::string& path) {
    const std::filesystem::path target(path);
    // A bare name such as "game.vbreplay" has no parent path, so there is no folder to make.
    if (target.has_parent_path()) {
        std::string failure = makeFolders(target.parent_path().string());
        if (!failure.empty()) return failure;
    }
    return writeFileAtomically(path, encodeReplay(replay));
}

NewFile saveNewReplay(const Replay& replay, const std::string& folder, const std::tm& localStart, int score) {
    // Holds references to this call's arguments, so it must not outlive the call.
    const auto nameFor = [&](int n) { return replayFileName(localStart, score, n); };
    const std::string failure = makeFolders(folder);
    // No name has been tried yet, so the failure is reported with the first one, without a number.
    if (!failure.empty()) return {(std::filesystem::path(folder) / nameFor(1)).string(), failure};
    return writeNewFile(folder, nameFor, encodeReplay(replay));
}
