// The score store on real files: new, reopened, damaged in each way, unwritable, locked by
// another game, and two games ending at once.
#include "files/score_store.h"

#include "files/kept_games.h"

#include "files/replay_files.h"
#include "game/replay_recorder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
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
    std::vector<std::int64_t> scores(ScoreStore& store) {
        std::vector<std::int64_t> s;
        for (const KeptGame& g : store.top(100)) s.push_back(g.score);
        return s;
    }
    // The files beside the store that hold a damaged one.
    std::vector<fs::path> asideFiles() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            const std::string name = entry.path().filename().string();
            const bool journal = name.find("-journal") != std::string::npos;
            if (name.rfind("scores.sqlite.damaged-", 0) == 0 && !journal) found.push_back(entry.path());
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
    EXPECT_EQ(scores(*store), (std::vector<std::int64_t>{5, 5, 5, 3, 0}));
    for (int rank = 1; rank <= 5; ++rank) EXPECT_EQ(store->rankOf(store->top(5)[rank - 1].id), rank);
    EXPECT_EQ(store->rankOf(9999), 0);

    // Text goes in as a value, whatever it holds.
    KeptGame odd = game(1, "2026-12-16 11:00:00");
    odd.replayPath = "/r/it's \"a\"; DROP TABLE games; --.vbreplay";
    ASSERT_TRUE(store->add(odd));
    EXPECT_EQ(store->top(10)[4].replayPath, odd.replayPath);
    EXPECT_EQ(scores(*store), (std::vector<std::int64_t>{5, 5, 5, 3, 1, 0}));
}

// The table the game writes, made as the game's first versions made it (no type on the score),
// with the mark that makes the file ours.
void makeOldStore(const std::string& path, const std::string& rows) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const std::string sql =
        "CREATE TABLE games(id INTEGER PRIMARY KEY, score INTEGER NOT NULL, ended_at TEXT NOT NULL,"
        " seconds_played REAL NOT NULL, ran_out INTEGER NOT NULL, replay TEXT NOT NULL);"
        "PRAGMA application_id = 1447182668; PRAGMA user_version = 1;" +
        rows;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

void execute(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Each hostile file at the store's path (or beside it as its journal): renamed aside with its
// bytes intact, one line naming both files and what the file is, the first lines of a failed
// integrity check for the trace only, and a new store in its place.
TEST_F(ScoreStoreTest, HostileStoresAreKeptAsideNamedForWhatTheyAreAndANewOneStarted) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make = nullptr;
        std::string what;  // the line: "The score store PATH <what>: kept as ASIDE, a new store is started"
        std::size_t reportLines = 0;
    };
    const Case cases[] = {
        {"garbage",
         [](const std::string& p) {
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             std::ofstream(p, std::ios::binary) << bytes;
         },
         "is damaged (file is not a database)"},
        {"truncated",
         [this](const std::string& p) {
             // A store of many pages, cut in the middle of one.
             open();
             execute(p,
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                     "INSERT INTO games(score, ended_at, seconds_played, ran_out, replay) "
                     "SELECT i, '2026-12-16 10:00:00', 40, 1, '/replays/long-name-' || i FROM n");
             fs::resize_file(p, fs::file_size(p) / 2 + 100);
         },
         "is damaged (database disk image is malformed)"},
        {"an index out of step with its table",
         [](const std::string& p) {
             makeOldStore(
                 p,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                 "INSERT INTO games(score, ended_at, seconds_played, ran_out, replay) "
                 "SELECT i, '2026-12-16 10:00:00', 40, 1, '/r' FROM n; CREATE INDEX by_score ON games(score);");
             execute(
                 p,
                 "PRAGMA writable_schema = ON;"
                 "UPDATE sqlite_schema SET sql = 'CREATE INDEX by_score ON games(ran_out)' WHERE name = 'by_score'");
         },
         "is damaged (its integrity check found 39 problems)", 5},
        {"a damaged page",
         [](const std::string& p) {
             // The pointers of the table's root page overwritten: SQLite's report runs to dozens of lines.
             makeOldStore(p,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                          "INSERT INTO games(score, ended_at, seconds_played, ran_out, replay) "
                          "SELECT i, '2026-01-01', 40, 1, '/replays/long-name-' || i FROM n");
             std::fstream file(p, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(4096 + 12);
             file << std::string(48, '\x07');
         },
         "is damaged (its integrity check found 46 problems)", 5},
        {"a folder in its place", [](const std::string& p) { fs::create_directories(fs::path(p) / "inside"); },
         "is a folder, not a file"},
        {"a named pipe in its place", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "is a named pipe, not a file"},
        {"a loop of links in its place", [](const std::string& p) { fs::create_symlink(p, p); },
         "is a loop of symbolic links, not a file"},
        {"a folder as its journal",
         [this](const std::string& p) {
             open();
             fs::create_directories(p + "-journal");
         },
         "is damaged (its journal is a folder)"},
        {"another program's database",
         [](const std::string& p) { execute(p, "CREATE TABLE photos(name TEXT); INSERT INTO photos VALUES('x');"); },
         "is not a score store (another program's database)"},
        {"a table of games of another shape, marked as ours",
         [](const std::string& p) {
             execute(p,
                     "CREATE TABLE games(name TEXT, points TEXT); INSERT INTO games VALUES('x', 'lots');"
                     "PRAGMA application_id = 1447182668;");
         },
         "is not a score store (its table of games is of another shape)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(fs::path(path).parent_path());
        c.make(path);
        const fs::file_type type = fs::symlink_status(path).type();
        const std::string before = type == fs::file_type::regular ? slurp(path) : "";

        std::vector<std::string> report;
        notes.clear();
        auto store = ScoreStore::open(path, notes, 1500, ScoreStore::Access::ReadWrite, &report);
        ASSERT_TRUE(store) << (notes.empty() ? "" : notes[0]);
        std::vector<fs::path> aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(notes, std::vector<std::string>{"The score store " + path + " " + c.what + ": kept as " +
                                                  aside[0].string() + ", a new store is started"});
        EXPECT_EQ(report.size(), c.reportLines);
        if (!report.empty()) {
            EXPECT_TRUE(report[0] == "row 2 missing from index by_score" || report[0].rfind("On tree page 2 ", 0) == 0)
                << report[0];
        }
        EXPECT_EQ(fs::symlink_status(aside[0]).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(slurp(aside[0]), before);
        }
        if (type == fs::file_type::directory) {
            EXPECT_TRUE(fs::exists(aside[0] / "inside"));
        }
        EXPECT_FALSE(fs::is_directory(path + "-journal")) << "a journal left beside the new store";
        EXPECT_TRUE(store->add(game(7, "2026-12-16 12:00:00")));
        EXPECT_EQ(scores(*store), std::vector<std::int64_t>{7});
    }
}

// Scores are 64-bit whole numbers. A store another program wrote to (or an older game's, whose
// column had no type) may hold text or fractions: they are left out with one line, and never
// rank above a number.
TEST_F(ScoreStoreTest, ScoresAreWholeNumbersOfSixtyFourBitsAndOtherRowsAreLeftOut) {
    fs::create_directories(fs::path(path).parent_path());
    makeOldStore(path,
                 "INSERT INTO games(score, ended_at, seconds_played, ran_out, replay) VALUES"
                 "(3, '2026-12-16 10:00:00', 40, 1, '/r/three'), (4611686018427387904, '2026-12-16 10:01:00', 40, 1, "
                 "'/r/huge'), ('lots', '2026-12-16 10:02:00', 40, 1, '/r/text'), (2.5, '2026-12-16 10:03:00', 40, 1, "
                 "'/r/half'), (-9223372036854775807, '2026-12-16 10:04:00', 40, 1, '/r/low');");
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(notes, std::vector<std::string>{"The score store " + path +
                                              " holds 2 game(s) whose score is not a whole number: they are left out"});
    EXPECT_EQ(scores(*store), (std::vector<std::int64_t>{4611686018427387904, 3, -9223372036854775807}));
    EXPECT_EQ(store->best()->replayPath, "/r/huge");
    EXPECT_EQ(store->rankOf(store->top(3)[1].id), 2);
    std::ostringstream err;
    EXPECT_EQ(bestReplay(path, err).path, "/r/huge");

    // A new game keeps its whole score; the new store's column refuses anything but whole numbers.
    KeptGame big = game(0, "2026-12-16 11:00:00");
    big.score = std::int64_t{1} << 62;
    big.score += 1;
    ASSERT_TRUE(store->add(big));
    EXPECT_EQ(store->best()->score, big.score);
    fs::remove_all(dir);
    auto fresh = open();
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(fresh->add(game(1, "2026-12-16 11:00:00")));
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db,
                           "INSERT INTO games(score, ended_at, seconds_played, ran_out, replay) "
                           "VALUES('lots', '2026-12-16 10:02:00', 40, 1, '')",
                           nullptr, nullptr, nullptr),
              SQLITE_CONSTRAINT);
    sqlite3_close(db);
}

// A small disk of its own at the folder, seen by this process alone, unmounted when it goes; it
// is not had where the test may not mount (a CI machine without the right).
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& folder) : folder_(folder) {
        mounted_ = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

    // Writes a file until the disk has no room left.
    void fill() {
        const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    void makeRoom() { fs::remove(folder_ / "filler"); }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// Where no disk can be mounted: SQLite's own files, but every write fails as on a full disk
// while `full` is set. Registered as the default for as long as it lives.
class FullDiskWrites {
public:
    FullDiskWrites() : real_(sqlite3_vfs_find(nullptr)), vfs_(*real_) {
        vfs_.zName = "vortball-full-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = [](sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
            auto* self = static_cast<FullDiskWrites*>(vfs->pAppData);
            File* f = reinterpret_cast<File*>(file);
            f->real = reinterpret_cast<sqlite3_file*>(f + 1);
            f->owner = self;
            const int code = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
            f->base.pMethods = code == SQLITE_OK ? &methods : nullptr;
            return code;
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDiskWrites() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FullDiskWrites(const FullDiskWrites&) = delete;
    FullDiskWrites& operator=(const FullDiskWrites&) = delete;
    bool full = false;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        FullDiskWrites* owner;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static const sqlite3_io_methods methods;

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
};

const sqlite3_io_methods FullDiskWrites::methods = {
    1,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), b, n, at); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        if (reinterpret_cast<File*>(f)->owner->full) return SQLITE_FULL;
        return real(f)->pMethods->xWrite(real(f), b, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    nullptr,  // version 1: no shared memory (no WAL) and no memory mapping
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The disk filling up during a game: the write says the disk is full (not that another game
// holds the store), the game waits in memory, and it is kept once there is room. A replay
// written then says so too and leaves nothing behind.
TEST_F(ScoreStoreTest, AFullDiskIsNamedAndTheGameIsKeptOnceThereIsRoom) {
    fs::create_directories(dir);
    SmallDisk disk(dir);
    std::optional<FullDiskWrites> injected;
    if (!disk.mounted()) injected.emplace();
    auto store = open();
    ASSERT_TRUE(store) << (notes.empty() ? "" : notes[0]);
    ASSERT_TRUE(store->add(game(3, "2026-12-16 10:00:00")));

    if (disk.mounted()) disk.fill();
    if (injected) injected->full = true;
    const KeptGame five = game(5, "2026-12-16 10:01:00");
    EXPECT_FALSE(store->add(five));
    EXPECT_EQ(store->trouble(), ScoreStore::Trouble::Full);
    EXPECT_EQ(store->troubleText(), "the disk is full");
    const GameStanding standing = standingOf(store.get(), five, false, 5);
    EXPECT_EQ(standing.table, GameStanding::Table::Failed);
    EXPECT_EQ(standing.why, "the disk is full");
    if (disk.mounted()) {
        const NewFile replay =
            saveNewReplay(ReplayRecorder(1, 240, 0.12f, 0).replay(), (dir / "replays").string(), std::tm{}, 5);
        EXPECT_EQ(replay.failure, "No space left on device");
        EXPECT_TRUE(fs::is_empty(dir / "replays")) << "a part of a replay was left";
    }

    if (disk.mounted()) disk.makeRoom();
    if (injected) injected->full = false;
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(scores(*store), (std::vector<std::int64_t>{5, 3}));
    store.reset();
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
    EXPECT_EQ(scores(*store), (std::vector<std::int64_t>{6, 4}));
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
    EXPECT_EQ(scores(*store), (std::vector<std::int64_t>{12, 11}));
    close(go[0]);
    close(go[1]);
}

}  // namespace

namespace {

// A store as the game kept it before levels: its table without them, version 1.
void writeStoreFromBeforeLevels(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* old =
        "CREATE TABLE games(id INTEGER PRIMARY KEY, score INTEGER NOT NULL CHECK (typeof(score) = 'integer'),"
        " ended_at TEXT NOT NULL, seconds_played REAL NOT NULL, ran_out INTEGER NOT NULL, replay TEXT NOT NULL);"
        "PRAGMA application_id = 1447182668; PRAGMA user_version = 1;"
        "INSERT INTO games(score, ended_at, seconds_played, ran_out, replay) VALUES"
        " (4, '2026-12-01 10:00:00', 40, 1, '/r/4'), (7, '2026-12-02 10:00:00', 40, 1, '/r/7');";
    ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(ScoreStoreTest, AStoreFromBeforeLevelsIsReadAsItIsAndBroughtUpToDateWhenWritten) {
    writeStoreFromBeforeLevels(path);
    {
        // Looking only: its games are Classic's, and none of another level.
        auto store = ScoreStore::open(path, notes, 1500, ScoreStore::Access::ReadOnly);
        ASSERT_TRUE(store);
        EXPECT_EQ(scores(*store), (std::vector<std::int64_t>{7, 4}));
        EXPECT_TRUE(store->top(10, {"Rings in order", false}).empty());
        ASSERT_EQ(store->progress().size(), 1u);
        EXPECT_EQ(store->progress()[0].bestScore, 7);
    }
    {
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_TRUE(notes.empty()) << notes[0];
        const std::vector<KeptGame> kept = store->top(10);
        ASSERT_EQ(kept.size(), 2u) << "nothing of the old store lost";
        EXPECT_EQ(kept[0].level, "Classic");
        EXPECT_EQ(kept[0].replayPath, "/r/7");
        const std::vector<LevelProgress> progress = store->progress();
        ASSERT_EQ(progress.size(), 1u);
        EXPECT_EQ(progress[0].level, "Classic");
        EXPECT_EQ(progress[0].bestScore, 7);
        EXPECT_EQ(progress[0].played, 2);
        KeptGame lesson = game(2, "2026-12-18 10:00:00");
        lesson.level = "First catch";
        EXPECT_TRUE(store->add(lesson));
    }
    // Opened again, it is left as it is.
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->top(10).size(), 2u);
    EXPECT_EQ(store->top(10, {"First catch", false}).size(), 1u);
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(ScoreStoreTest, EachLevelRanksItsOwnGamesAndKeepsItsBestAndMedal) {
    auto store = open();
    ASSERT_TRUE(store);
    const auto timed = [](long finish, int medal, const std::string& endedAt) {
        KeptGame g = game(3, endedAt);
        g.level = "Time attack";
        g.timed = true;
        g.finishSteps = finish;
        g.medal = medal;
        if (finish == 0) g.score = 2;
        return g;
    };
    ASSERT_TRUE(store->add(game(9, "2026-12-18 09:00:00")));  // Classic's
    ASSERT_TRUE(store->add(timed(0, 0, "2026-12-18 10:00:00")));
    ASSERT_TRUE(store->add(timed(4800, 2, "2026-12-18 10:01:00")));
    ASSERT_TRUE(store->add(timed(3600, 3, "2026-12-18 10:02:00")));
    ASSERT_TRUE(store->add(timed(4000, 2, "2026-12-18 10:03:00")));
    const GameOrder order{"Time attack", true};
    // Finished first, the sooner first; the unfinished last whatever its score.
    std::vector<long> finishes;
    for (const KeptGame& g : store->top(10, order)) finishes.push_back(g.finishSteps);
    EXPECT_EQ(finishes, (std::vector<long>{3600, 4000, 4800, 0}));
    EXPECT_EQ(store->best(order)->finishSteps, 3600);
    EXPECT_EQ(store->rankOf(store->top(10, order)[1].id, order), 2);
    EXPECT_EQ(store->rankOf(store->best()->id), 1) << "Classic's best is first among Classic's games";
    EXPECT_EQ(store->top(10).size(), 1u);

    const std::vector<LevelProgress> progress = store->progress();
    ASSERT_EQ(progress.size(), 2u);
    const LevelProgress& attack = progress[1];
    EXPECT_EQ(attack.level, "Time attack");
    EXPECT_EQ(attack.bestFinishSteps, 3600) << "a later, slower game keeps the best";
    EXPECT_EQ(attack.medal, 3);
    EXPECT_EQ(attack.played, 4);
    EXPECT_EQ(progress[0].bestScore, 9);
}

}  // namespace
