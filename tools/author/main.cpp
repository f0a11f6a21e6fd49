// vortball_author: proves each level given with a game of its author's, played by the rules
// library without a window, and writes it beside the level as its author's replay.
//
//   vortball_author [--seeds N] [--verbose] LEVEL.toml...
//
// Each level is played with the seeds 1 to N (3 unless given), and the best game is kept: it
// must reach the level's gold medal, or the level is named as not proved and nothing is written
// for it. scripts/author_replays.sh runs it over the course.
#include "check/check_replay.h"
#include "check/level_world.h"
#include "core/data_folder.h"
#include "files/level_file.h"
#include "files/replay_files.h"
#include "game/replay_recorder.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"
#include "tools/author/author.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const usage =
    "Usage: vortball_author [--seeds N] [--verbose] LEVEL.toml...\n"
    "       vortball_author --opening LEVEL.toml...\n"
    "Plays each level as its author, keeps the best of N seeds' games (3 unless given) and writes\n"
    "it beside the level with the extension .vbreplay. Exit status 1 when a level's best game\n"
    "does not reach its gold medal. --opening says how often the plain shot from the ball's spawn\n"
    "through the first ring scores, for setting windmills.\n";

// The verdict's result, as the checker would give it.
LevelResult resultOf(const Level& level, const ReplayVerdict& verdict) {
    LevelResult result;
    result.goals = verdict.score;
    if (level.timed() && verdict.finishedAtStep > 0) result.seconds = stepTime(verdict.finishedAtStep);
    return result;
}

// Proves one level; false when it cannot be read or its best game falls short of gold.
bool author(const std::string& path, int seeds, bool verbose) {
    const LevelReading reading = readLevelFile(path);
    if (!reading.level) {
        std::fprintf(stderr, "%s\n", reading.problem.c_str());
        return false;
    }
    const Level& level = *reading.level;
    std::string problem;
    const std::optional<RulesWorld> world = loadLevelWorld(level, defaultMouseSensitivity, problem);
    if (!world) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    std::optional<AuthorGame> best;
    long trials = 0, steps = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        if (verbose) std::printf("%s, seed %d\n", level.name.c_str(), seed);
        AuthorGame game = playAsAuthor(level, *world, static_cast<std::uint64_t>(seed), verbose);
        trials += game.trials;
        steps += game.stepsPlayed;
        if (verbose) std::printf("  seed %d: %s\n", seed, resultText(level, game.result).c_str());
        if (!best || betterResult(level, game.result, best->result)) best = std::move(game);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    ReplayRecorder recorder(best->seed, stepsPerSecond, defaultMouseSensitivity, rulesFingerprint(*world), level.name);
    for (const StepInput& input : best->steps) recorder.add(input);
    // The replay as the checker will play it, from a world set up afresh.
    const LevelResult checked = resultOf(level, checkReplay(*world, recorder.replay()));
    const Medal medal = medalFor(level, checked);
    std::printf("%-24s %-14s %-7s seed %llu, %ld trials, %.1f M steps, %.0f s\n", level.name.c_str(),
                resultText(level, checked).c_str(), medalName(medal), static_cast<unsigned long long>(best->seed),
                trials, static_cast<double>(steps) / 1e6, seconds);
    if (checked.goals != best->result.goals || checked.seconds != best->result.seconds) {
        std::fprintf(stderr, "%s: the replay checks to %s, not the %s played\n", path.c_str(),
                     resultText(level, checked).c_str(), resultText(level, best->result).c_str());
        return false;
    }
    if (medal < Medal::Gold) {
        std::fprintf(stderr, "%s: the author's best, %s, does not reach gold; no replay written\n", path.c_str(),
                     resultText(level, checked).c_str());
        return false;
    }
    const std::string replayPath = std::filesystem::path(path).replace_extension(".vbreplay").string();
    const std::string saved = saveReplay(recorder.replay(), replayPath);
    if (!saved.empty()) {
        std::fprintf(stderr, "%s: %s\n", replayPath.c_str(), saved.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 3;
    bool verbose = false;
    bool opening = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
            seeds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "--opening") == 0) {
            opening = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s", usage);
            return 0;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "%s", usage);
            return 2;
        } else {
            // Named from where the tool was started, before it goes to the data folder.
            paths.push_back(std::filesystem::absolute(argv[i]).string());
        }
    }
    if (paths.empty() || seeds < 1 || seeds > 1000) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    enterDataFolder();
    if (opening) {
        for (const std::string& path : paths) {
            const LevelReading reading = readLevelFile(path);
            std::string problem;
            const std::optional<RulesWorld> world =
                reading.level ? loadLevelWorld(*reading.level, defaultMouseSensitivity, problem) : std::nullopt;
            if (!world) {
                std::fprintf(stderr, "%s\n", reading.level ? problem.c_str() : reading.problem.c_str());
                return 1;
            }
            std::printf("%-24s the straight shot scores %.0f%% of the time\n", reading.level->name.c_str(),
                        100.0 * straightShotOpening(*reading.level, *world, 200));
        }
        return 0;
    }
    bool proved = true;
    for (const std::string& path : paths) proved = author(path, seeds, verbose) && proved;
    return proved ? 0 : 1;
}
