// vortball-check: a recorded game checked without a display, for servers: its rules run on the
// world data, and its end said in the line the game's --check prints.
#include "check/check_replay.h"
#include "check/world_data.h"
#include "core/data_folder.h"
#include "core/version.h"
#include "files/replay_files.h"
#include "game/rules_fingerprint.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
    "standard input followed by N bytes is played in a process of its own (at most N seconds of\n"
    "processor time, default 30), and answered with one line: the verdict, \"refused: WHY\", \"cpu\"\n"
    "(over its time), or \"signal S\" / \"status S\" (it crashed).\n"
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

// One game, in the child: its verdict line or why there is none, on out.
[[noreturn]] void checkInChild(const RulesWorld& world, std::uint64_t fingerprint, const std::string& bytes,
                               int cpuSeconds, int out) {
    // Dies with the checker that made it; the game's own processor time is bounded.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds) + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const ReplayReading reading = decodeReplay(bytes);
    if (!reading.replay) {
        writeAll(out, "refused: " + replayProblemLine("standard input", reading.problem) + "\n");
        _exit(1);
    }
    const std::string rules = rulesProblem(*reading.replay, fingerprint);
    if (!rules.empty()) {
        writeAll(out, "refused: " + replayProblemLine("standard input", rules) + "\n");
        _exit(1);
    }
    writeAll(out, verdictLine(checkReplay(world, *reading.replay)) + "\n");
    _exit(0);
}

// The world loaded once, then each game played in a child process of its own, which shares
// nothing with the next and is bounded alone.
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
        int result[2];
        if (pipe(result) != 0) return 1;
        const pid_t child = fork();
        if (child < 0) return 1;
        if (child == 0) {
            close(result[0]);
            dup2(result[1], 1);
            close(result[1]);
            close(0);
            checkInChild(*world, fingerprint, bytes, cpuSeconds, 1);
        }
        close(result[1]);
        std::string line;
        char buffer[512];
        for (;;) {
            const ssize_t r = read(result[0], buffer, sizeof buffer);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            if (line.size() < 4096) line.append(buffer, static_cast<std::size_t>(r));
        }
        close(result[0]);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        line = line.substr(0, line.find('\n'));
        std::string answer;
        if (WIFSIGNALED(status)) {
            answer = WTERMSIG(status) == SIGXCPU ? "cpu" : "signal " + std::to_string(WTERMSIG(status));
        } else if (WEXITSTATUS(status) > 1 || line.empty()) {
            answer = "status " + std::to_string(WEXITSTATUS(status));
        } else {
            answer = line;
        }
        writeAll(1, answer + "\n");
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
    std::string problem;
    const std::optional<RulesWorld> world = loadRulesWorld(reading.replay->mouseSensitivity, problem);
    if (!world) {
        std::cerr << problem << std::endl;
        return 1;
    }
    const std::string rules = rulesProblem(*reading.replay, rulesFingerprint(*world));
    if (!rules.empty()) {
        std::cerr << replayProblemLine(standardInput ? "standard input" : path, rules) << std::endl;
        return 1;
    }
    std::cout << verdictLine(checkReplay(*world, *reading.replay)) << std::endl;
    return 0;
}
