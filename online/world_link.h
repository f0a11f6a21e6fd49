// The game online: everything it asks of the world's board runs on worker threads of its own,
// each request with a time and a size limit, and the frame reads what came of it without ever
// waiting. Runs are asked for ahead, so that a game can start ranked at once; a ranked game
// waits in the queue folder until the board has answered for it; the board is read a page at a
// time; a row's replay is fetched, checked here and kept in a cache folder.
#pragma once

#include "online/world_words.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct WorldSetup {
    std::string url;          // the board's address
    std::string name;         // the player's name on it
    bool nameChosen = false;  // by the player (else made from the user's name): see joinBoardAs
    std::string version;      // this game's version
    std::string rules;        // its rules' fingerprint, 16 hexadecimal digits
    std::string queueFolder;
    std::string cacheFolder;
    double timeoutSeconds = 10.0;
    // How long a queue that could not be sent waits before it is tried again, at first and at most.
    double retrySeconds = 5.0;
    double longestRetrySeconds = 60.0;
    // A fetched replay's check on this machine: empty when it plays to the score and end state the
    // board says, else the reason it is refused. Runs on a worker, never on the frame.
    std::function<std::string(const std::string& replay, int score, const std::string& state)> checkReplay;
};

// A run's seed in hand: the next game is ranked.
struct WorldRun {
    std::int64_t run = 0;
    std::uint64_t seed = 0;
};

// What became of a ranked game, as the game-over screen says it.
struct WorldVerdict {
    enum class State { None, Waiting, Checking, Ranked, Refused };
    State state = State::None;
    std::int64_t rank = 0;
    std::int64_t of = 0;
    bool worldBest = false;  // first on the board
    std::string line;        // "World: checking…", "World rank 12 of 340", ...
};

// The lines of a ranked game's verdict.
std::string worldVerdictLine(const WorldVerdict& verdict);

struct WorldRow {
    std::int64_t rank = 0;
    std::string name;
    int score = 0;
    std::string date;    // "2026-12-18 10:05"
    std::string replay;  // its replay's SHA-256
    std::string state;   // the end state it was verified to reach
    bool mine = false;   // the player's own best, known by their token
};

// The board as the World tab shows it: a page of rows, the player's own row wherever it stands.
struct WorldBoardView {
    std::vector<WorldRow> rows;
    std::int64_t after = 0;        // the page starts after this rank
    std::int64_t of = 0;           // the players ranked
    std::optional<WorldRow> mine;  // the player's best, once joined and with one
    bool loading = false;
    std::string problem;     // why the page is not there, one line
    std::uint64_t page = 0;  // counts the pages that arrived
};

// The page size of the World tab.
inline constexpr int worldPageRows = 20;
// The pages to read for a player's own row in sight with the rows around it: the rank a page
// starts after, so that the player's row is in its middle (the top page for the first few).
std::int64_t pageAround(std::int64_t rank, int pageRows = worldPageRows);

// A row's replay: fetched, checked here, kept in the cache.
struct WorldReplay {
    enum class State { None, Loading, Ready, Refused };
    State state = State::None;
    std::string sha;      // which one
    std::string replay;   // its bytes, once ready
    std::string problem;  // why it is refused, one line
};

class WorldLink {
public:
    explicit WorldLink(WorldSetup setup);
    // Waits for the request in flight (each has its time limit), never for the queue.
    ~WorldLink();
    WorldLink(const WorldLink&) = delete;
    WorldLink& operator=(const WorldLink&) = delete;

    const WorldSetup& setup() const { return setup_; }

    // The run asked for ahead, handed over once; another is asked for at once.
    std::optional<WorldRun> takeRun();
    // A game ends: a run is asked for the next one, if none is in hand or on its way.
    void wantRun();
    // A ranked game's end: into the queue folder, then sent in order; its verdict by its run.
    void submit(std::int64_t run, int score, const std::string& state, std::string replay);
    WorldVerdict verdict(std::int64_t run) const;

    // The World tab: a page of the board after that rank, and the player's own row.
    void askBoard(std::int64_t after);
    // The page with the player's own row in its middle (the top page before they have one).
    void askAroundMine();
    WorldBoardView board() const;

    // A row's replay, fetched (or read from the cache) and checked.
    void fetchReplay(const WorldRow& row);
    WorldReplay replay() const;

    // Joined as the player, or why not: one line; empty while it is still being asked.
    std::string status() const;
    WorldTrouble trouble() const;
    // Counts every change the frame may want to show.
    std::uint64_t changes() const { return changes_.load(); }
    // The requests in flight, for the benchmark.
    int inFlight() const { return inFlight_.load(); }

private:
    class Worker;

    // On the games' worker: joined, the board's version, the queue, runs.
    bool ensureJoined();
    void sendQueue();
    void pollVerdicts();
    void askRun();
    // On the page and replay worker: the board's page after the rank, or around the player's own.
    void readBoard(std::optional<std::int64_t> after);
    // A request of the worker's, ended at once when the worker stops.
    BoardClient client(const Worker& worker, std::size_t maxBytes) const;
    // The player's token, once joined.
    std::string token() const;
    // The games' worker tries again after a while, longer each time the board stays away.
    void retryLater();
    // Says the trouble once on the console and keeps it for the menus.
    void tell(const WorldProblem& problem);
    // Says a ranked game's line on the console when it changed: the game-over screen shows it.
    void tellVerdict(std::int64_t run);
    bool closing() const;
    void changed() { changes_.fetch_add(1); }

    const WorldSetup setup_;
    mutable std::mutex mutex_;
    // The player, once joined; the trouble that stops the link, if any.
    std::string token_;
    std::string name_;
    std::string status_;
    WorldTrouble trouble_ = WorldTrouble::None;
    bool versionChecked_ = false;
    std::optional<WorldRun> run_;
    bool runAsked_ = false;
    std::map<std::int64_t, WorldVerdict> verdicts_;
    std::map<std::int64_t, std::string> verdictsTold_;
    // Submissions sent whose verdict is awaited: run -> submission.
    std::map<std::int64_t, std::int64_t> awaited_;
    double retryDelay_ = 0.0;
    WorldBoardView board_;
    WorldReplay replay_;
    std::string lastTold_;
    std::atomic<std::uint64_t> changes_{0};
    std::atomic<int> inFlight_{0};
    // Last, so that they stop before the state they use goes.
    std::unique_ptr<Worker> games_;   // joining, runs, the queue and verdicts
    std::unique_ptr<Worker> browse_;  // the board's pages and replays
};
