// What checking a recorded game costs: the rules alone on a world already loaded, and whole
// processes from their start to their verdict (the checker for servers, the game's --check),
// each beside a floor measured in the same run (the checker's start without a game). Prints one
// row each: median and p95 wall time, and processor time per game.
//
//   vortball_check_benchmark [--runs N] [REPLAY]     (in the run folder; REPLAY: a 40 s game,
//   the corpus's game played until time ran out unless given)
#include "check/check_replay.h"
#include "check/world_data.h"
#include "files/replay_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Wall times are kept one per run because the percentiles need the single samples, while processor
// time is kept only as the mean over the runs.
struct Row {
    std::vector<double> wallMs;
    double cpuMsPerRun = 0.0;
};

// Nearest-rank percentile, without interpolation: with 20 samples, p 0.95 gives 0.95 * 19 = 18.05,
// so index 18, the second slowest; p 0.5 gives 9.5, which lround takes up to 10. The samples come
// by value, so the sort leaves the caller's order alone. They must not be empty, or size() - 1
// wraps round.
double percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    const auto at = static_cast<std::size_t>(std::lround(p * static_cast<double>(samples.size() - 1)));
    return samples[at];
}

// User and system time together, in milliseconds: 1 s and 250000 us give 1250.
double cpuMs(const rusage& usage) {
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0);
}

// Runs the command to its end, its output thrown away; its wall time and processor time.
bool runOnce(const std::vector<std::string>& command, double& wallMs, double& cpu) {
    std::vector<std::string> words = command;  // posix_spawn takes them as char*
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // Taken by reference, so each pointer leads into words itself; words must stay alive and
    // unchanged until the spawn.
    for (std::string& a : words) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions apply in the child only; this program's own output stays open for the table.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Started before the spawn, so the wall time includes creating the process.
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    // Returns an error number, 0 on success, and doesn't search PATH, so command[0] must be a path
    // to the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    // Reaps the child and gives the usage of that child alone, so nothing carries over from
    // earlier runs.
    wait4(pid, &status, 0, &usage);
    wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    cpu = cpuMs(usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One failed run ends the whole benchmark, so a finished row holds successful runs only. runs must
// be above zero for the mean.
Row processRow(const std::vector<std::string>& command, int runs) {
    Row row;
    double cpuTotal = 0.0;
    for (int i = 0; i < runs; ++i) {
        double wall = 0.0, cpu = 0.0;
        if (!runOnce(command, wall, cpu)) {
            std::fprintf(stderr, "check benchmark: %s failed\n", command[0].c_str());
            std::exit(1);
        }
        row.wallMs.push_back(wall);
        cpuTotal += cpu;
    }
    row.cpuMsPerRun = cpuTotal / runs;
    return row;
}

Row rulesRow(const RulesWorld& world, const Replay& replay, int runs) {
    Row row;
    rusage before{}, after{};
    // Processor time is read once around the whole loop and divided by the runs, unlike the wall
    // time, which is taken for each check.
    getrusage(RUSAGE_SELF, &before);
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        const ReplayVerdict verdict = checkReplay(world, replay);
        row.wallMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (verdict.stateHash == 0) std::exit(1);  // keeps the work from being optimised away
    }
    getrusage(RUSAGE_SELF, &after);
    row.cpuMsPerRun = (cpuMs(after) - cpuMs(before)) / runs;
    return row;
}

void print(const char* name, const Row& row) {
    const double median = percentile(row.wallMs, 0.5);
    // The last column is games per processor second: 4 ms a game gives 250. The lower bound of
    // 0.001 ms keeps a zero reading from dividing by zero.
    std::printf("  %-38s %8.1f %8.1f %8.1f %9.0f\n", name, median, percentile(row.wallMs, 0.95), row.cpuMsPerRun,
                1000.0 / std::max(row.cpuMsPerRun, 0.001));
}

// Goes up two levels, from the program to its folder to the folder above: /b/tools/bench and
// "vortball" give /b/vortball. A relative self is resolved against the current folder.
std::string besideThisProgram(const char* self, const std::string& name) {
    return (std::filesystem::absolute(self).parent_path().parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    std::string path = VORTBALL_SOURCE_DIR "/tests/game/corpus/misses.vbreplay";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            // atoi gives 0 for a word that isn't a number, which becomes 2 here, so the rows never
            // lack samples.
            runs = std::max(2, std::atoi(argv[++i]));
        } else {
            path = argv[i];
        }
    }
    const ReplayReading reading = readReplayFile(path);
    if (!reading.replay) {
        std::fprintf(stderr, "check benchmark: %s\n", replayProblemLine(path, reading.problem).c_str());
        return 1;
    }
    std::string problem;
    // Loaded with the replay's own mouse sensitivity, and before any timing, so the rules row
    // leaves the loading out.
    const std::optional<RulesWorld> world = loadRulesWorld(reading.replay->mouseSensitivity, problem);
    if (!world) {
        std::fprintf(stderr, "check benchmark: %s (run it in the run folder)\n", problem.c_str());
        return 1;
    }
    const double gameSeconds = static_cast<double>(reading.replay->steps.size()) / stepsPerSecond;
    const std::string checker = besideThisProgram(argv[0], "vortball-check");
    const std::string game = besideThisProgram(argv[0], "vortball");
    const std::string replay = std::filesystem::absolute(path).string();

    std::printf("check benchmark: %s, %zu steps (%.1f s of game), %d runs a row\n", path.c_str(),
                reading.replay->steps.size(), gameSeconds, runs);
    std::printf("  %-38s %8s %8s %8s %9s\n", "", "median", "p95", "cpu ms", "games a");
    std::printf("  %-38s %8s %8s %8s %9s\n", "", "ms", "ms", "a game", "cpu s");
    const Row floor = processRow({checker, "--version"}, runs);
    const Row checked = processRow({checker, replay}, runs);
    const Row gameCheck = processRow({game, "--replay", replay, "--check"}, runs);
    const Row rules = rulesRow(*world, *reading.replay, runs);
    print("floor: vortball-check --version", floor);
    print("vortball-check FILE (start to verdict)", checked);
    print("vortball --replay FILE --check", gameCheck);
    print("the rules alone (world loaded)", rules);
    // Processor time over the game's length, both in milliseconds: 10 ms for a 40 s game is 10 /
    // 40000 = 0.00025.
    std::printf("  the checker's share of a game's time: %.5f (process, processor time), %.5f (rules alone)\n",
                checked.cpuMsPerRun / (gameSeconds * 1000.0), rules.cpuMsPerRun / (gameSeconds * 1000.0));
    return 0;
}
