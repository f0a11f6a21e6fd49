// A submission's verdict: the replay read and screened here (it decodes, it was played under its
// run's seed, by this game's version and rules, and is no longer than a game), then the game
// played again by a checker, a process of its own that lives for many games (the world loaded
// once), with limits on memory, each game's processor time and wall time, and its end compared
// with what the player claimed.
#pragma once

#include "server/board_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// The longest game a ranked replay can hold: the countdown, the last ball's flight, a margin.
inline constexpr std::uint32_t maxRankedSteps = 45u * 240u;

struct BoardRules {
    std::uint64_t fingerprint = 0;  // of the rules and the world the server plays
    std::string version;            // the game's version the board plays
};

// A game's check takes a twentieth of a second of processor time; the limits leave room for a
// loaded machine and for a sanitizer build, which runs the rules a hundred times slower.
struct CheckerLimits {
    std::string path;                    // vortball-check
    int processorSeconds = 30;           // RLIMIT_CPU
    double wallSeconds = 120.0;          // killed after
    std::size_t memoryBytes = 1u << 30;  // RLIMIT_AS; none in a sanitizer build, which maps far more
};

// What is wrong with the replay before it is played again, in one line; empty when it may be.
std::string screenReplay(const std::string& bytes, std::uint64_t runSeed, const BoardRules& rules);

// What became of one game's check.
struct CheckerRun {
    bool ended = false;   // the game's process exited by itself
    int status = -1;      // its status, or 128 + the signal that ended it
    std::string out;      // its verdict line
    std::string err;      // why the replay could not be checked
    bool killed = false;  // over its wall time
};

// A checker of one worker: a process started at its first game, which loads the world once and
// plays the games it is handed one after another (each on its own copy of the world, with its own
// processor time), kept for the next and replaced after a thousand, when it crashed, or when a
// game ran over its time (a game over its wall time is ended with the whole checker).
class Checker {
public:
    explicit Checker(CheckerLimits limits) : limits_(std::move(limits)) {}
    ~Checker() { end(); }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;
    Checker(Checker&&) = delete;
    Checker& operator=(Checker&&) = delete;

    CheckerRun check(const std::string& bytes);

private:
    bool start();
    // Ends the process; how it ended (waitpid's status), -1 when there was none.
    int end();

    CheckerLimits limits_;
    int pid_ = -1;
    int games_ = 0;
    int in_ = -1;   // the checker's standard input
    int out_ = -1;  // its standard output
};

// The verdict of the job: refused with its reason, or verified with the score the rules gave;
// none when the check was ended from outside (its process killed by another hand than its
// limits', or the checker gone), which says nothing of the game: the job is to be checked again.
std::optional<Verdict> verifyJob(const Job& job, const BoardRules& rules, Checker& checker);
