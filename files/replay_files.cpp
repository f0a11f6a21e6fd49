// Replay files: reading, the problem line, names and the recorder.
#include "files/replay_files.h"

#include "files/user_files.h"
#include "core/version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr std::size_t maxFileBytes = 64u << 20;

ReplayReading problem(std::string what) {
    return ReplayReading{std::nullopt, std::move(what)};
}

}  // namespace

ReplayReading readReplayFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return problem(std::string("cannot be read: ") + std::strerror(errno));
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, n);
        if (bytes.size() > maxFileBytes) {
            std::fclose(file);
            return problem("is too large to be a replay");
        }
    }
    const bool failed = std::ferror(file);
    const int error = errno;
    std::fclose(file);
    if (failed) return problem(std::string("cannot be read: ") + std::strerror(error));
    return decodeReplay(bytes);
}

std::string replayProblemLine(const std::string& path, const std::string& problem) {
    return "ERROR::REPLAY:: \"" + path + "\" " + problem;
}

std::string replayFileName(const std::tm& localStart, int score, const std::string& folder) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &localStart);
    const std::string base = std::string("vortball-") + stamp + "-score-" + std::to_string(score);
    std::string name = base + ".vbreplay";
    std::error_code error;
    for (int n = 2; std::filesystem::exists(std::filesystem::path(folder) / name, error); ++n) {
        name = base + "-" + std::to_string(n) + ".vbreplay";
    }
    return name;
}

ReplayRecorder::ReplayRecorder(std::uint64_t seed, std::uint32_t stepsPerSecond, float mouseSensitivity) {
    replay_.gameVersion = vortballVersion;
    replay_.stepsPerSecond = stepsPerSecond;
    replay_.seed = seed;
    replay_.mouseSensitivity = mouseSensitivity;
}

void ReplayRecorder::add(const StepInput& input) {
    if (replay_.steps.size() < maxReplaySteps) replay_.steps.push_back(input);
}

std::string ReplayRecorder::save(const std::string& path) const {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        std::string failure = makeFolders(target.parent_path().string());
        if (!failure.empty()) return failure;
    }
    return writeFileAtomically(path, encodeReplay(replay_));
}
