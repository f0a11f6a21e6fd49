// Screening a replay and playing it again in a child process.
#include "server/verification.h"

#include "core/version.h"
#include "game/replay_format.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"

#include <fcntl.h>
#include <poll.h>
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

// The child: limits, its standard input and outputs the pipes, then the checker.
[[noreturn]] void becomeChecker(const CheckerLimits& limits, char* const argv[], int in, int out, int err) {
    const rlimit cpu{static_cast<rlim_t>(limits.processorSeconds), static_cast<rlim_t>(limits.processorSeconds + 1)};
    setrlimit(RLIMIT_CPU, &cpu);
    if (!sanitized()) {
        const rlimit memory{limits.memoryBytes, limits.memoryBytes};
        setrlimit(RLIMIT_AS, &memory);
    }
    const rlimit noFiles{0, 0};
    setrlimit(RLIMIT_FSIZE, &noFiles);  // it writes no file
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execv(limits.path.c_str(), argv);
    _exit(127);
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

CheckerRun runChecker(const std::string& bytes, const CheckerLimits& limits) {
    CheckerRun run;
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) return run;
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return run;
    }
    // The checker's arguments are made before the fork: the child of a threaded process may not
    // allocate.
    std::string path = limits.path;
    std::string fromInput = "-";
    char* const argv[] = {path.data(), fromInput.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) becomeChecker(limits, argv, in[0], out[1], err[1]);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        for (int fd : {in[1], out[0], err[0]}) close(fd);
        return run;
    }
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.wallSeconds);
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int open = 3;
    // The checker's output is a line: a little more is read, and past that nothing is kept.
    const std::size_t keep = 4096;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            run.killed = true;
            break;
        }
        if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::string& to = i == 0 ? run.out : run.err;
            if (to.size() < keep) to.append(buffer, static_cast<std::size_t>(n));
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(fds[2].fd, bytes.data() + written, bytes.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN) written = bytes.size();
            if (written >= bytes.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& p : fds) {
        if (p.fd >= 0) close(p.fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.ended = !run.killed && WIFEXITED(status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::optional<Verdict> verifyJob(const Job& job, const BoardRules& rules, const CheckerLimits& limits) {
    Verdict verdict;
    verdict.reason = screenReplay(job.replay, job.seed, rules);
    if (!verdict.reason.empty()) return verdict;
    const CheckerRun run = runChecker(job.replay, limits);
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
