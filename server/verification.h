// A submission's verdict: the replay read and screened here (it decodes, it was played under its
// run's seed, by this game's version and rules, and is no longer than a game), then the game
// played again by the checker in a child process with limits on memory, processor and wall
// time, and its end compared with what the player claimed.
#pragma once

#include "server/board_store.h"

#include <cstdint>
#include <optional>
#include <string>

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

// The verdict of the job: refused with its reason, or verified with the score the rules gave;
// none when the checker was ended from outside (killed by another hand than its limits'), which
// says nothing of the game: the job is to be checked again.
std::optional<Verdict> verifyJob(const Job& job, const BoardRules& rules, const CheckerLimits& limits);

// The checker run once on the bytes: its verdict line, or why there is none.
struct CheckerRun {
    bool ended = false;  // exited by itself
    int status = -1;
    std::string out;
    std::string err;
    bool killed = false;  // over its wall time
};
CheckerRun runChecker(const std::string& bytes, const CheckerLimits& limits);
