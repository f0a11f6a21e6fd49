// Screening a replay and playing it again in a child process.
#include "server/verification.h"

#include "core/version.h"
#include "game/replay_format.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// The checker's process: a group of its own (a game that runs over is ended with it), limits on
// memory and files that its games inherit, its standard input and output the pipes, its errors
// the server's; then the checker.
// The games a checker plays before it is replaced.
constexpr int gamesPerChecker = 1000;

[[noreturn]] void becomeChecker(const CheckerLimits& limits, char* const argv[], int in, int out) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // gone with the worker that started it
    if (!sanitized()) {
        const rlimit memory{limits.memoryBytes, limits.memoryBytes};
        setrlimit(RLIMIT_AS, &memory);
    }
    const rlimit noFiles{0, 0};
    setrlimit(RLIMIT_FSIZE, &noFiles);  // it writes no file
    setrlimit(RLIMIT_CORE, &noFiles);   // nor a core when a game runs over its time
    dup2(in, 0);
    dup2(out, 1);
    close_range(3, ~0U, 0);
    execv(limits.path.c_str(), argv);
    _exit(127);
}

bool writeAll(int fd, const std::string& bytes, std::chrono::steady_clock::time_point deadline) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
        if (!(p.revents & (POLLOUT | POLLERR | POLLHUP))) continue;
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) written += static_cast<std::size_t>(n);
    }
    return true;
}

std::string firstLine(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// The problem words of the checker's one line: ERROR::REPLAY:: "standard input" is truncated...
std::string problemOf(const std::string& line) {
    const std::string mark = "\"standard input\" ";
    const std::size_t at = line.find(mark);
    return at == std::string::npos ? line : line.substr(at + mark.size());
}

}  // namespace

std::string screenReplay(const std::string& bytes, std::uint64_t runSeed, const BoardRules& rules) {
    const ReplayReading reading = decodeReplay(bytes);
    if (!reading.replay) return "the replay " + reading.problem;
    const Replay& replay = *reading.replay;
    if (replay.gameVersion != rules.version) {
        return "the replay was played by version " + replay.gameVersion + "; the board plays version " + rules.version;
    }
    if (!replay.rulesFingerprint) return "the replay names no rules (it was recorded before replays named them)";
    const std::string other = rulesProblem(replay, rules.fingerprint);
    if (!other.empty()) return "the replay " + other;
    if (replay.seed != runSeed) return "the replay was played under another run's seed";
    if (replay.steps.size() > maxRankedSteps) {
        return "the replay is longer than a game can be (" + std::to_string(replay.steps.size()) + " steps)";
    }
    return "";
}

bool Checker::start() {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    // The checker's arguments are made before the fork: the child of a threaded process may not
    // allocate.
    std::string path = limits_.path;
    std::string serve = "--serve";
    std::string cpuOption = "--cpu-seconds";
    std::string cpu = std::to_string(limits_.processorSeconds);
    char* const argv[] = {path.data(), serve.data(), cpuOption.data(), cpu.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) becomeChecker(limits_, argv, in[0], out[1]);
    close(in[0]);
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        return false;
    }
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    pid_ = pid;
    in_ = in[1];
    out_ = out[0];
    return true;
}

int Checker::end() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    in_ = out_ = -1;
    games_ = 0;
    if (pid_ <= 0) return -1;
    // The whole group: the checker and anything it started.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) status = -1;
    pid_ = -1;
    return status;
}

CheckerRun Checker::check(const std::string& bytes) {
    CheckerRun run;
    if (pid_ <= 0 && !start()) return run;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(limits_.wallSeconds));
    if (!writeAll(in_, "replay " + std::to_string(bytes.size()) + "\n" + bytes, deadline)) {
        end();  // gone, or not reading: said nothing of the game
        return run;
    }
    // Its one line; the checker says nothing else.
    std::string line;
    bool whole = false;
    while (!whole) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.killed = true;
            end();
            return run;
        }
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[512];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
        whole = line.find('\n') != std::string::npos;
        if (line.size() > 4096) break;
    }
    if (!whole) {
        // It ended: over the game's processor time (SIGXCPU, the kernel's), or otherwise.
        const int status = end();
        if (status >= 0 && WIFSIGNALED(status)) run.status = 128 + WTERMSIG(status);
        return run;
    }
    line = line.substr(0, line.find('\n'));
    if (line.rfind("replay: ", 0) == 0) {
        run.ended = true;
        run.status = 0;
        run.out = line;
    } else if (line.rfind("refused: ", 0) == 0) {
        run.ended = true;
        run.status = 1;
        run.err = line.substr(9);
    } else {
        end();  // not the checker's words: a new one for the next game
        return run;
    }
    // A fresh process now and then: whatever a game may have left behind goes with it.
    if (++games_ >= gamesPerChecker) end();
    return run;
}

std::optional<Verdict> verifyJob(const Job& job, const BoardRules& rules, Checker& checker) {
    Verdict verdict;
    verdict.reason = screenReplay(job.replay, job.seed, rules);
    if (!verdict.reason.empty()) return verdict;
    const CheckerRun run = checker.check(job.replay);
    if (run.killed) {
        verdict.reason = "the check ran out of time";
        return verdict;
    }
    // Over its processor time the kernel sends SIGXCPU; any other signal came from outside.
    if (!run.ended && run.status == 128 + SIGXCPU) {
        verdict.reason = "the check ran out of processor time";
        return verdict;
    }
    if (!run.ended) return std::nullopt;
    if (run.status != 0) {
        const std::string line = firstLine(run.err);
        verdict.reason = line.empty() ? "the check failed (status " + std::to_string(run.status) + ")"
                                      : "the replay " + problemOf(line);
        return verdict;
    }
    int score = 0;
    char state[17] = {};
    if (std::sscanf(run.out.c_str(), "replay: score %d, state %16[0-9a-f]", &score, state) != 2) {
        verdict.reason = "the check said nothing of its end";
        return verdict;
    }
    if (score != job.claim.score || job.claim.state != state) {
        verdict.reason = "the game ended with score " + std::to_string(score) + ", state " + state +
                         ", not the score " + std::to_string(job.claim.score) + ", state " + job.claim.state +
                         " claimed";
        return verdict;
    }
    verdict.verified = true;
    verdict.score = score;
    return verdict;
}
