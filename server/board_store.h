// The world's board as the store keeps it: players (a name and the SHA-256 of their token), runs
// (a player's seed), submissions (a run's replay, what was claimed of it, and its verdict: a queue
// with leases), and each player's best verified game, from which the board is ranked. Every
// operation takes a connection, so that a pool can hand out one per thread.
#pragma once

#include "server/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The tables, when they are not there yet (and the ranks' counts of a board made before them).
void createBoardSchema(Database& db);
// The ranks' counts made again from each player's best (after best was written in bulk).
void recountRanks(Database& db);

struct Player {
    std::int64_t id = 0;
    std::string name;
};

// A new player, or none when the name (regardless of case) is taken.
std::optional<Player> addPlayer(Database& db, const std::string& name, const std::string& nameKey,
                                const std::string& tokenHash, std::int64_t nowMs);
// The player whose token has this hash.
std::optional<Player> playerByTokenHash(Database& db, const std::string& tokenHash);

struct Run {
    std::int64_t id = 0;
    std::int64_t playerId = 0;
    std::uint64_t seed = 0;
};

Run addRun(Database& db, std::int64_t playerId, std::uint64_t seed, std::int64_t nowMs);
std::optional<Run> runById(Database& db, std::int64_t id);
// The player's run of this seed.
std::optional<Run> runBySeed(Database& db, std::int64_t playerId, std::uint64_t seed);

// What a replay's sending came to: a new submission, the one these bytes made before, or none
// because the run took other bytes already or these bytes came under another run.
struct Intake {
    enum class Outcome { Queued, SameAsBefore, RunTaken, SentUnderAnotherRun };
    Outcome outcome = Outcome::Queued;
    std::int64_t submission = 0;
};

struct Claim {
    int score = 0;
    std::string state;  // 16 hexadecimal digits
};

Intake addSubmission(Database& db, const Run& run, const std::string& sha256, const std::string& replay,
                     const Claim& claim, std::int64_t nowMs);

// A queued submission taken by a worker, whose lease runs until then.
struct Job {
    std::int64_t id = 0;
    int attempts = 0;  // this one included
    std::int64_t playerId = 0;
    std::uint64_t seed = 0;
    std::string replay;
    Claim claim;
};

// The oldest submission still queued whose lease (if any) ran out; leased to the worker.
std::optional<Job> takeJob(Database& db, const std::string& worker, std::int64_t nowMs, std::int64_t leaseMs);

struct Verdict {
    bool verified = false;
    int score = 0;       // what the rules ended with (verified games)
    std::string reason;  // why it was refused
};

// The job's verdict, kept once: false when the job is no longer this worker's (its lease ran out
// and another took it) or already has one. A verified game becomes its player's best when it is
// better than their best so far.
bool finishJob(Database& db, const Job& job, const std::string& worker, const Verdict& verdict, std::int64_t nowMs);

// Gives the job back to the queue at once (its check was cut short by something else than the
// game): another worker takes it. After tries attempts it is refused instead, with the reason.
void releaseJob(Database& db, const Job& job, const std::string& worker, int tries, std::int64_t nowMs);

struct SubmissionState {
    std::string state;  // "queued", "verified", "refused"
    int score = 0;
    std::string reason;
    std::int64_t rank = 0;    // verified: where this game stands among the others' best
    std::int64_t ranked = 0;  // verified: the players on the board
    bool best = false;        // verified: this game is its player's best
};

std::optional<SubmissionState> submissionById(Database& db, std::int64_t id);

struct BoardRow {
    std::int64_t rank = 0;
    std::string name;
    int score = 0;
    std::int64_t achievedMs = 0;
    std::string sha256;
    std::string state;  // the end state's hash the game was verified to reach
};

// The board from the rank after `after`, at most limit rows.
std::vector<BoardRow> boardPage(Database& db, std::int64_t limit, std::int64_t after);
// How many players the board ranks.
std::int64_t rankedPlayers(Database& db);

struct PlayerStanding {
    std::string name;
    std::optional<BoardRow> best;  // none before a verified game
    std::int64_t ranked = 0;
};

// A player's standing by their name's key, or by their id (the caller's own, by their token).
std::optional<PlayerStanding> playerStanding(Database& db, const std::string& nameKey);
std::optional<PlayerStanding> playerStandingById(Database& db, std::int64_t playerId);

// A verified game's replay by its SHA-256.
std::optional<std::string> rankedReplay(Database& db, const std::string& sha256);

// How many submissions wait, for /healthz.
std::int64_t queuedCount(Database& db);
