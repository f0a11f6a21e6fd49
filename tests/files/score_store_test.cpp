// The score store on real files: new, reopened, damaged in each way, unwritable, locked by
// another game, and two games ending at once.
#include "files/score_store.h"

#include "files/kept_games.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ScoreStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vortball-scores-" + std::to_string(getpid()));
        fs::remove_all(dir);
        path = (dir / "vortball" / "scores.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<ScoreStore> open(int timeoutMs = 1500) {
        notes.clear();
        return ScoreStore::open(path, notes, timeoutMs);
    }
    static KeptGame game(int score, const std::string& endedAt, bool ranOut = true) {
        KeptGame g;
        g.score = score;
        g.endedAt = endedAt;
        g.secondsPlayed = ranOut ? 40.0 : 12.5;
        g.ranOut = ranOut;
        g.replayPath = "/replays/" + std::to_string(score) + ".vbreplay";
        return g;
    }
    std::vector<int> scores(ScoreStore& store) {
        std::vector<int> s;
        for (const KeptGame& g : store.top(100)) s.push_back(g.score);
        return s;
    }
    // The files beside the store that hold a damaged one.
    std::vector<fs::path> asideFiles() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            if (entry.path().filename().string().rfind("scores.sqlite.damaged-", 0) == 0) found.push_back(entry.path());
        }
        return found;
    }

    fs::path dir;
    std::string path;
    std::vector<std::string> notes;
};

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ScoreStoreTest, KeepsGamesAcrossOpeningsAndRanksThem) {
    {
        auto store = open();
        ASSERT_TRUE(store) << (notes.empty() ? "" : notes[0]);
        EXPECT_TRUE(notes.empty());
        EXPECT_FALSE(store->best());
        EXPECT_TRUE(store->add(game(3, "2026-12-16 10:00:00")));
        EXPECT_TRUE(store->add(game(5, "2026-12-16 10:01:00", false)));  // left early
        EXPECT_TRUE(store->add(game(5, "2026-12-16 10:02:00")));
        EXPECT_TRUE(store->add(game(5, "2026-12-16 10:03:00")));
        EXPECT_TRUE(store->add(game(0, "2026-12-16 10:04:00")));
    }
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(notes.empty());
    std::vector<KeptGame> top = store->top(3);
    ASSERT_EQ(top.size(), 3u);
    // A game that ran out ranks before one left early with the same score, then the earlier one.
    EXPECT_EQ(top[0].endedAt, "2026-12-16 10:02:00");
    EXPECT_EQ(top[1].endedAt, "2026-12-16 10:03:00");
    EXPECT_EQ(top[2].endedAt, "2026-12-16 10:01:00");
    EXPECT_FALSE(top[2].ranOut);
    EXPECT_EQ(top[2].secondsPlayed, 12.5);
    EXPECT_EQ(top[0].replayPath, "/replays/5.vbreplay");
    EXPECT_EQ(store->best()->endedAt, "2026-12-16 10:02:00");
    EXPECT_EQ(scores(*store), (std::vector<int>{5, 5, 5, 3, 0}));
    for (int rank = 1; rank <= 5; ++rank) EXPECT_EQ(store->rankOf(store->top(5)[rank - 1].id), rank);
    EXPECT_EQ(store->rankOf(9999), 0);

    // Text goes in as a value, whatever it holds.
    KeptGame odd = game(1, "2026-12-16 11:00:00");
    odd.replayPath = "/r/it's \"a\"; DROP TABLE games; --.vbreplay";
    ASSERT_TRUE(store->add(odd));
    EXPECT_EQ(store->top(10)[4].replayPath, odd.replayPath);
    EXPECT_EQ(scores(*store), (std::vector<int>{5, 5, 5, 3, 1, 0}));
}

// Each way a file can be damaged: renamed aside with its bytes intact, one line naming both
// files, and a new store in its place.
TEST_F(ScoreStoreTest, DamagedStoreIsKeptAsideAndANewOneStarted) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
    };
    const Case cases[] = {
        {"garbage",
         [](const std::string& p) {
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             std::ofstream(p, std::ios::binary) << bytes;
         }},
        {"truncated",
         [this](const std::string& p) {
             // A store of many pages, cut in the middle of one.
             open();
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                          "INSERT INTO games(score, ended_at, seconds_played, ran_out, replay) "
                          "SELECT i, '2026-12-16 10:00:00', 40, 1, '/replays/long-name-' || i FROM n",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
             fs::resize_file(p, fs::file_size(p) / 2 + 100);
         }},
        {"a folder in its place", [](const std::string& p) { fs::create_directories(fs::path(p) / "inside"); }},
        {"another program's database",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE photos(name TEXT); INSERT INTO photos VALUES('x');", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(fs::path(path).parent_path());
        c.damage(path);
        const bool folder = fs::is_directory(path);
        const std::string before = folder ? "" : slurp(path);

        auto store = open();
        ASSERT_TRUE(store) << (notes.empty() ? "" : notes[0]);
        ASSERT_EQ(notes.size(), 1u);
        std::vector<fs::path> aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(notes[0].find(path), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find(aside[0].string()), std::string::npos) << notes[0];
        if (folder) {
            EXPECT_TRUE(fs::is_directory(aside[0] / "inside"));
        } else {
            EXPECT_EQ(slurp(aside[0]), before);
        }
        EXPECT_TRUE(store->add(game(7, "2026-12-16 12:00:00")));
        EXPECT_EQ(scores(*store), std::vector<int>{7});
    }
}

TEST_F(ScoreStoreTest, AFolderThatCannotBeWrittenKeepsNoScoresAndSaysSo) {
    // A file where the folder should be stops even root from making it.
    fs::create_directories(dir);
    std::ofstream(dir / "vortball") << "not a folder";
    auto store = open();
    EXPECT_FALSE(store);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("Scores are not kept this time: ", 0), 0u) << notes[0];
    EXPECT_EQ(slurp(dir / "vortball"), "not a folder");
}

// Runs fn in a child process; returns its pid.
template <typename Fn>
pid_t child(Fn fn) {
    pid_t pid = fork();
    if (pid == 0) _exit(fn());
    return pid;
}

int exitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ScoreStoreTest, AStoreLockedByAnotherGameIsWaitedForThenWrittenWithTheNextGame) {
    open();  // made, with its table
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const std::string file = path;
    pid_t holder = child([&] {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
        char c = 'l';
        if (write(locked[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) return 2;
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return 0;
    });
    char c = 0;
    ASSERT_EQ(read(locked[0], &c, 1), 1);

    auto store = open(100);
    ASSERT_TRUE(store) << (notes.empty() ? "" : notes[0]);
    EXPECT_FALSE(store->add(game(4, "2026-12-16 13:00:00")));
    EXPECT_EQ(store->waiting(), 1u);
    // Nor can it be read: an empty answer then is no empty store, and --scores says so.
    EXPECT_TRUE(store->top(5).empty());
    EXPECT_TRUE(store->readFailed());
    std::ostringstream out, err;
    EXPECT_EQ(listScores(path, out, err), 1);
    EXPECT_EQ(err.str(), "The scores in " + path + " are in use by another game: try again\n");

    ASSERT_EQ(write(release[1], &c, 1), 1);
    EXPECT_EQ(exitCode(holder), 0);
    EXPECT_TRUE(store->add(game(6, "2026-12-16 13:01:00")));
    EXPECT_EQ(store->waiting(), 0u);
    EXPECT_EQ(scores(*store), (std::vector<int>{6, 4}));
    EXPECT_FALSE(store->readFailed());
    for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);
}

// A game killed in the middle of its write leaves its changes in the file and a journal beside
// it. The next look (--scores, before any game ran) lists the games kept before, leaves no
// damaged copy, and a look at a sound store writes nothing to it.
TEST_F(ScoreStoreTest, AGameKilledMidWriteLosesOnlyItselfAndALookChangesNothing) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->add(game(5, "2026-12-16 15:00:00")));
    }
    const std::string file = path;
    pid_t killed = child([&] {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // A tiny cache spills the half-written rows into the store itself before the end.
        sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                     "INSERT INTO games(score, ended_at, seconds_played, ran_out, replay) "
                     "SELECT 9, '2026-12-16 15:01:00', 40, 1, '/replays/half-written-' || i FROM n",
                     nullptr, nullptr, nullptr);
        return 0;  // no COMMIT, no close: killed
    });
    ASSERT_EQ(exitCode(killed), 0);
    ASSERT_GT(fs::file_size(path + "-journal"), 0u) << "the killed write left no journal";

    std::ostringstream out, err;
    EXPECT_EQ(listScores(path, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), scoresListing({game(5, "2026-12-16 15:00:00")}));
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_FALSE(fs::exists(path + "-journal"));

    const std::string before = slurp(path);
    const auto changed = fs::last_write_time(path);
    std::ostringstream again, againErr;
    EXPECT_EQ(listScores(path, again, againErr), 0);
    EXPECT_EQ(again.str(), out.str());
    EXPECT_EQ(slurp(path), before);
    EXPECT_EQ(fs::last_write_time(path), changed);
}

TEST_F(ScoreStoreTest, TwoGamesEndingAtOnceAreBothKept) {
    open();
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const std::string file = path;
    std::vector<pid_t> games;
    for (int score : {11, 12}) {
        games.push_back(child([&, score] {
            std::vector<std::string> childNotes;
            auto store = ScoreStore::open(file, childNotes);
            char c = 0;
            if (!store || read(go[0], &c, 1) != 1) return 1;
            return store->add(game(score, "2026-12-16 14:00:00")) ? 0 : 2;
        }));
    }
    const char both[2] = {'g', 'g'};
    ASSERT_EQ(write(go[1], both, 2), 2);
    for (pid_t pid : games) EXPECT_EQ(exitCode(pid), 0);
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(scores(*store), (std::vector<int>{12, 11}));
    close(go[0]);
    close(go[1]);
}

}  // namespace
