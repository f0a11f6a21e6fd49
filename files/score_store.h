// The best games kept: an SQLite store of every finished game (its level, score, when, how long,
// whether the countdown ran out, its replay) and of each level's progress (its best result and
// medal), safe against a second game writing at the same moment, a lost write and a damaged
// file. A store from before levels is brought up to date when it is opened for writing: its games
// are Classic's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct KeptGame {
    std::int64_t id = 0;  // given by the store
    std::int64_t score = 0;
    std::string endedAt;  // local date and time the game ended, "YYYY-MM-DD HH:MM:SS"
    double secondsPlayed = 0.0;
    bool ranOut = true;      // the countdown ran out; false: the game was left early
    std::string replayPath;  // empty when no replay was written
    std::string level = "Classic";
    long finishSteps = 0;  // a level timed to its goals: the step of its last goal; 0: not finished
    // What the level's progress takes from the game when it is written (read back as stored).
    bool timed = false;
    int medal = 0;  // the medal it earned (game/level.h's Medal)
};

// How a level's games rank: by score (more first), or for a level timed to its goals by how
// soon they finished (finished first, sooner first); then a game that ran out before one left
// early, then the earlier one.
struct GameOrder {
    std::string level = "Classic";
    bool timed = false;
};

// A level's progress: its best game's result and medal, and how many games it was played.
struct LevelProgress {
    std::string level;
    std::int64_t bestScore = 0;
    long bestFinishSteps = 0;  // timed levels: 0 when none finished
    int medal = 0;
    int played = 0;
};

class ScoreStore {
public:
    // Opens the store at path, creating it and its folder. A file that is not a store (not a
    // database, another program's, a table of another shape), fails its integrity check, or
    // stands where the store or its journal should (a folder, a pipe) is renamed aside, never
    // overwritten, and a new store is started. Each thing done about it is one line in notes;
    // the first lines of a failed integrity check go to report, when given, for the trace.
    // Empty when no store can be had here (a folder that cannot be written, a full disk, a
    // file the player may not read): scores are not kept this time, and notes says why.
    // ReadOnly is for looking: a store that exists is read without being written to, so a
    // folder the player cannot write still lists its games.
    enum class Access { ReadWrite, ReadOnly };
    static std::unique_ptr<ScoreStore> open(const std::string& path, std::vector<std::string>& notes,
                                            int busyTimeoutMs = 1500, Access access = Access::ReadWrite,
                                            std::vector<std::string>* report = nullptr);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Keeps the game. While another game holds the store locked longer than the busy timeout,
    // or the disk is full, the game waits in memory and is written with the next one (or by
    // flush); returns whether everything waiting is now in the store (trouble says why not).
    bool add(const KeptGame& game);
    bool flush();
    std::size_t waiting() const { return waiting_.size(); }
    // How long a write waits for another game's before it gives up for now.
    void setBusyTimeout(int milliseconds);

    // The best games first: higher score, then a game that ran out before one left early, then
    // the earlier game. A row whose score is not a whole number (another program wrote it) is
    // left out: open says so once.
    std::vector<KeptGame> top(int count, const GameOrder& order = {});
    std::optional<KeptGame> best(const GameOrder& order = {});
    // Every level played, with its best result and medal (Classic's too).
    std::vector<LevelProgress> progress();
    // Whether the last top or best could not read the store (another game held it past the
    // busy timeout, above all), so an empty answer does not mean that no game is kept.
    bool readFailed() const { return readFailed_; }

    // Why the last write or read did not get through, told apart by SQLite's codes.
    enum class Trouble {
        None,
        Busy,      // another game holds the store
        Full,      // the disk is full
        ReadOnly,  // the store cannot be written
        Failed,    // anything else: troubleText has SQLite's words
    };
    Trouble trouble() const { return trouble_; }
    // "in use by another game", "the disk is full", "the store is read-only", or SQLite's message.
    std::string troubleText() const;
    // Where game id ranks among its level's games (1 is the best), or 0 when it is not in the store.
    int rankOf(std::int64_t id, const GameOrder& order = {});
    // The id the last game written got.
    std::int64_t lastId() const { return lastId_; }

    const std::string& path() const { return path_; }

private:
    ScoreStore(sqlite3* db, std::string path);
    bool write(KeptGame& game);
    bool writeProgress(const KeptGame& game);
    // The order of the kept games' SQL for a level.
    std::string orderBy(const GameOrder& order) const;
    // Notes why a statement's code is no success; returns whether it was one.
    bool succeeded(int code);

    sqlite3* db_;
    std::string path_;
    std::vector<KeptGame> waiting_;
    std::int64_t lastId_ = 0;
    bool levels_ = false;  // the store has its games' levels (false: one from before levels, only read)
    bool readFailed_ = false;
    Trouble trouble_ = Trouble::None;
    std::string troubleMessage_;
};

// "scores.sqlite.damaged-20261216-220531" beside the store, from the local date and time.
std::string damagedStoreName(const std::string& path, const std::string& stamp);
// The local date and time now as the store writes it, and as a file-name stamp.
std::string localDateTime();
std::string fileStamp();
