// vortball-check: a recorded game checked without a display, for servers: its rules run on the
// world data, and its end said in the line the game's --check prints.
#include "check/check_replay.h"
#include "check/level_library.h"
#include "check/world_data.h"
#include "core/data_folder.h"
#include "core/version.h"
#include "files/replay_files.h"
#include "game/rules_fingerprint.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

const char* const usage =
    "Usage: vortball-check FILE\n"
    "       vortball-check --serve [--cpu-seconds N]\n"
    "Runs a recorded game of Vortball Academy (a .vbreplay file, or - for standard input) on the\n"
    "game's rules and prints how it ended: \"replay: score S, state HASH\".\n"
    "With --serve it checks games one after another for a server: each \"replay N\" line on its\n"
    "standard input followed by N bytes is a game, played in at most N seconds of processor time\n"
    "(default 30; past them it ends with SIGXCPU) and answered with one line: the verdict, or\n"
    "\"refused: WHY\".\n"
    "Exit status: 0 checked, 1 the replay or the game's data could not be read, 2 usage.\n";

// At most one replay's bytes from standard input; more is no replay.
ReplayReading readStandardInput() {
    std::string bytes;
    char buffer[65536];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
        if (bytes.size() > maxReplayBytes) return {std::nullopt, "is too large to be a replay"};
    }
    return decodeReplay(bytes);
}

// Reads exactly n bytes; false at the end of the input.
bool readExactly(int fd, std::string& bytes, std::size_t n) {
    bytes.resize(n);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = read(fd, bytes.data() + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// A line of at most a few dozen bytes; false at the end of the input or on anything longer.
bool readLine(int fd, std::string& line) {
    line.clear();
    char c = 0;
    while (line.size() < 64) {
        const ssize_t r = read(fd, &c, 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        if (c == '\n') return true;
        line.push_back(c);
    }
    return false;
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t w = write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        done += static_cast<std::size_t>(w);
    }
}

// The processor seconds this process has used, rounded up.
rlim_t secondsUsed() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1;
}

// One game's line: its verdict, or why it could not be checked.
std::string checkedLine(const RulesWorld& world, std::uint64_t fingerprint, const std::string& bytes) {
    const ReplayReading reading = decodeReplay(bytes);
    if (!reading.replay) return "refused: " + replayProblemLine("standard input", reading.problem);
    const std::string rules = rulesProblem(*reading.replay, fingerprint);
    if (!rules.empty()) return "refused: " + replayProblemLine("standard input", rules);
    return verdictLine(checkReplay(world, *reading.replay));
}

// The world loaded once, then the games one after another, each from the world as loaded (a
// game plays on its own copy) and within its own processor time: the limit is moved past what
// the games before it used, and a game that runs over ends the checker with SIGXCPU, which its
// server reads as that game's verdict and answers by starting another.
int serve(int cpuSeconds) {
    enterDataFolder();
    std::string problem;
    const std::optional<RulesWorld> world = loadRulesWorld(defaultMouseSensitivity, problem);
    if (!world) {
        std::cerr << problem << std::endl;
        return 1;
    }
    // The rules' fingerprint is the world's, whatever the player's sensitivity.
    const std::uint64_t fingerprint = rulesFingerprint(*world);
    std::string header, bytes;
    while (readLine(0, header)) {
        char* end = nullptr;
        const unsigned long long n = header.rfind("replay ", 0) == 0 ? std::strtoull(header.c_str() + 7, &end, 10) : 0;
        if (!end || *end || n == 0 || n > maxReplayBytes) return 2;
        if (!readExactly(0, bytes, static_cast<std::size_t>(n))) return 0;
        const rlimit cpu{secondsUsed() + static_cast<rlim_t>(cpuSeconds), RLIM_INFINITY};
        setrlimit(RLIMIT_CPU, &cpu);
        writeAll(1, checkedLine(*world, fingerprint, bytes) + "\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0) {
        int cpuSeconds = 30;
        if (argc == 4 && std::strcmp(argv[2], "--cpu-seconds") == 0) cpuSeconds = std::atoi(argv[3]);
        if ((argc != 2 && argc != 4) || cpuSeconds <= 0) {
            std::cerr << usage;
            return 2;
        }
        signal(SIGPIPE, SIG_DFL);
        return serve(cpuSeconds);
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::cout << usage;
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "vortball-check " << vortballVersion << '\n';
        return 0;
    }
    if (argc != 2 || (argv[1][0] == '-' && argv[1][1] != '\0')) {
        std::cerr << usage;
        return 2;
    }
    const std::string path = argv[1];
    const bool standardInput = path == "-";
    // The file is read from where the checker was started, before it goes to the data.
    const ReplayReading reading = standardInput ? readStandardInput() : readReplayFile(path);
    if (!reading.replay) {
        std::cerr << replayProblemLine(standardInput ? "standard input" : path, reading.problem) << std::endl;
        return 1;
    }
    enterDataFolder();
    // The course's levels as this build ships them; a level file that is not sound is simply not
    // one of them.
    std::vector<std::string> unsound;
    const LevelLibrary library = LevelLibrary::load("", unsound);
    std::string problem;
    const std::optional<RulesWorld> world = replayWorld(library, *reading.replay, problem);
    if (!world) {
        // The world data's own trouble is said as it is; the replay's, after its name.
        const bool dataProblem = problem.rfind("ERROR", 0) == 0;
        std::cerr << (dataProblem ? problem : replayProblemLine(standardInput ? "standard input" : path, problem))
                  << std::endl;
        return 1;
    }
    std::cout << verdictLine(checkReplay(*world, *reading.replay)) << std::endl;
    return 0;
}
