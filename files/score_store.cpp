// The score store on SQLite: one connection, a busy timeout for a second game, an integrity
// check on open, a damaged or foreign file renamed aside, and failures told apart by their
// codes.
#include "files/score_store.h"

#include "files/user_files.h"

#include <sqlite3.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so another program's database is not taken for a store.
const int applicationId = 0x5642414C;  // "VBAL"

const char* const schema =
    "CREATE TABLE IF NOT EXISTS games("
    " id INTEGER PRIMARY KEY,"
    " score INTEGER NOT NULL CHECK (typeof(score) = 'integer'),"
    " ended_at TEXT NOT NULL,"  // local date and time, YYYY-MM-DD HH:MM:SS
    " seconds_played REAL NOT NULL,"
    " ran_out INTEGER NOT NULL,"  // 1: the countdown ran out, 0: left early
    " replay TEXT NOT NULL,"      // the replay file, '' when none was written
    " level TEXT NOT NULL DEFAULT 'Classic',"
    " finish_steps INTEGER NOT NULL DEFAULT 0);"  // a timed level's last goal; 0: not finished
    "CREATE TABLE IF NOT EXISTS progress("
    " level TEXT PRIMARY KEY,"
    " best_score INTEGER NOT NULL,"
    " best_finish_steps INTEGER NOT NULL,"
    " medal INTEGER NOT NULL,"
    " played INTEGER NOT NULL);"
    "PRAGMA application_id = 1447182668;"
    "PRAGMA user_version = 2;";

// A store from before levels: its games get their level (Classic's) and the finish a timed
// level's game has, and Classic's progress starts from its kept games. Run before the schema,
// in its transaction; a store that has the columns is left as it is (another, older game may
// have set its version back).
const char* const levelColumns =
    "SELECT count(*) FROM pragma_table_info('games') WHERE name IN ('level', 'finish_steps')";
const char* const addLevels =
    "ALTER TABLE games ADD COLUMN level TEXT NOT NULL DEFAULT 'Classic';"
    "ALTER TABLE games ADD COLUMN finish_steps INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE IF NOT EXISTS progress(level TEXT PRIMARY KEY, best_score INTEGER NOT NULL,"
    " best_finish_steps INTEGER NOT NULL, medal INTEGER NOT NULL, played INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO progress SELECT 'Classic', max(score), 0, 0, count(*) FROM games"
    " WHERE typeof(score) = 'integer' HAVING count(*) > 0;";

// The columns the game reads and writes.
const char* const columnsOfGames =
    "SELECT count(*) FROM pragma_table_info('games') "
    "WHERE name IN ('id', 'score', 'ended_at', 'seconds_played', 'ran_out', 'replay')";
// How many lines of a failed integrity check the trace gets.
const std::size_t reportLines = 5;

std::string timeText(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// A statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }
    explicit operator bool() const { return statement_ != nullptr; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

std::string columnText(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

KeptGame readGame(sqlite3_stmt* row) {
    KeptGame game;
    game.id = sqlite3_column_int64(row, 0);
    game.score = sqlite3_column_int64(row, 1);
    game.endedAt = columnText(row, 2);
    game.secondsPlayed = sqlite3_column_double(row, 3);
    game.ranOut = sqlite3_column_int(row, 4) != 0;
    game.replayPath = columnText(row, 5);
    game.level = columnText(row, 6);
    game.finishSteps = static_cast<long>(sqlite3_column_int64(row, 7));
    return game;
}

// One value of a query on the store, or why there is none.
struct Answer {
    int code = SQLITE_OK;
    std::string text;
};

Answer queryText(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    if (!statement) return {sqlite3_errcode(db), sqlite3_errmsg(db)};
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) return {SQLITE_OK, columnText(statement.get(), 0)};
    if (code == SQLITE_DONE) return {SQLITE_OK, ""};
    return {code, sqlite3_errmsg(db)};
}

// The tables as this game keeps them, a store from before levels brought up to date first; in
// the caller's transaction. Returns SQLite's code.
int ensureSchema(sqlite3* db) {
    const Answer games = queryText(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'games'");
    if (games.code != SQLITE_OK) return games.code;
    if (games.text == "1") {
        const Answer columns = queryText(db, levelColumns);
        if (columns.code != SQLITE_OK) return columns.code;
        if (columns.text == "0") {
            const int code = sqlite3_exec(db, addLevels, nullptr, nullptr, nullptr);
            if (code != SQLITE_OK) return code;
        }
    }
    return sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
}

bool isBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// Every row of a query's first column, each split at its line breaks (an integrity check
// gives several problems in one row); returns the query's code.
int queryLines(sqlite3* db, const char* sql, std::vector<std::string>& lines) {
    Statement statement(db, sql);
    if (!statement) return sqlite3_errcode(db);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const std::string text = columnText(statement.get(), 0);
        std::size_t from = 0;
        for (std::size_t end = text.find('\n'); from <= text.size(); end = text.find('\n', from)) {
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(from, end - from));
            from = end + 1;
        }
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// What the file at the store's path turned out to be.
struct StoreCheck {
    enum class Kind {
        Sound,
        Busy,     // another game holds it: no damage, and no answer
        Damaged,  // kept aside
        Foreign,  // not a store of ours: kept aside
        Failed,   // it cannot be read (an I/O error): left where it is
    };
    Kind kind = Kind::Sound;
    std::string what;  // "is damaged (...)", "is not a score store (...)", or SQLite's words
    std::vector<std::string> report;
};

StoreCheck damagedBy(sqlite3* db, int code) {
    using Kind = StoreCheck::Kind;
    if (isBusy(code)) return {Kind::Busy, "", {}};
    if ((code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT) {
        return {Kind::Damaged, std::string("is damaged (") + sqlite3_errmsg(db) + ")", {}};
    }
    return {Kind::Failed, sqlite3_errmsg(db), {}};
}

StoreCheck checkStore(sqlite3* db) {
    using Kind = StoreCheck::Kind;
    std::vector<std::string> problems;
    const int code = queryLines(db, "PRAGMA integrity_check", problems);
    // A check that found problems may stop on the damage itself: what it found is the report.
    if (isBusy(code) || (code != SQLITE_OK && problems.empty())) return damagedBy(db, code);
    if (problems != std::vector<std::string>{"ok"}) {
        // The report can run to a hundred lines: the console gets their count, the trace the first.
        const std::string heading = "*** in database main ***";
        if (!problems.empty() && problems.front() == heading) problems.erase(problems.begin());
        const std::string count = std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems");
        StoreCheck check{Kind::Damaged, "is damaged (its integrity check found " + count + ")", {}};
        for (std::size_t i = 0; i < problems.size() && i < reportLines; ++i) check.report.push_back(problems[i]);
        return check;
    }
    const Answer id = queryText(db, "PRAGMA application_id");
    const Answer tables = queryText(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table'");
    const Answer games = queryText(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'games'");
    const Answer columns = queryText(db, columnsOfGames);
    for (const Answer* answer : {&id, &tables, &games, &columns}) {
        if (answer->code != SQLITE_OK) return damagedBy(db, answer->code);
    }
    // A new store may not have its table yet; a store with tables must be ours, and its table
    // must have the columns the game reads, or every read would fail as if another game held it.
    if (tables.text == "0") return {};
    if (id.text != std::to_string(applicationId)) {
        return {Kind::Foreign, "is not a score store (another program's database)", {}};
    }
    if (games.text == "0") return {Kind::Foreign, "is not a score store (it has no table of games)", {}};
    if (columns.text != "6")
        return {Kind::Foreign, "is not a score store (its table of games is of another shape)", {}};
    return {};
}

// Moves the store and its journals aside under one new name; returns it, or empty.
std::string setAside(const std::string& path) {
    const std::string stamp = fileStamp();
    std::string aside = moveAside(
        path, [&](int n) { return damagedStoreName(path, stamp) + (n > 1 ? "-" + std::to_string(n) : std::string()); });
    if (aside.empty()) return {};
    // A journal left beside a new store would be rolled back into it.
    std::error_code error;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(fs::symlink_status(path + suffix, error))) fs::rename(path + suffix, aside + suffix, error);
    }
    return aside;
}

ScoreStore::Trouble troubleOf(sqlite3* db, int code) {
    using Trouble = ScoreStore::Trouble;
    switch (code & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return Trouble::None;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Trouble::Busy;
        case SQLITE_FULL: return Trouble::Full;
        case SQLITE_READONLY: return Trouble::ReadOnly;
        default: break;
    }
    // A write the disk had no room for may come back as an I/O error.
    return sqlite3_system_errno(db) == ENOSPC ? Trouble::Full : Trouble::Failed;
}

// The rows of games whose score is not a whole number: top leaves them out.
std::string unrankedNote(sqlite3* db, const std::string& path) {
    const Answer unranked = queryText(db, "SELECT count(*) FROM games WHERE typeof(score) <> 'integer'");
    if (unranked.code != SQLITE_OK || unranked.text == "0" || unranked.text.empty()) return {};
    return "The score store " + path + " holds " + unranked.text +
           " game(s) whose score is not a whole number: they are left out";
}

sqlite3* openFile(const std::string& path, int busyTimeoutMs, ScoreStore::Access access, std::string& why) {
    sqlite3* db = nullptr;
    const int flags =
        access == ScoreStore::Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

}  // namespace

std::string damagedStoreName(const std::string& path, const std::string& stamp) {
    return path + ".damaged-" + stamp;
}

std::string localDateTime() {
    return timeText("%Y-%m-%d %H:%M:%S");
}

std::string fileStamp() {
    return timeText("%Y%m%d-%H%M%S");
}

std::unique_ptr<ScoreStore> ScoreStore::open(const std::string& path, std::vector<std::string>& notes,
                                             int busyTimeoutMs, Access access, std::vector<std::string>* report) {
    const std::string notKept = "Scores are not kept this time: ";
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, error);
    if (error) {
        notes.push_back(notKept + "cannot make the folder " + folder.string() + ": " + error.message());
        return nullptr;
    }

    auto putAside = [&](const std::string& what) {
        const std::string aside = setAside(path);
        if (aside.empty()) {
            notes.push_back(notKept + "the store " + path + " " + what + " and cannot be moved aside");
            return false;
        }
        notes.push_back("The score store " + path + " " + what + ": kept as " + aside + ", a new store is started");
        return true;
    };

    // Looked at by type first: SQLite would wait for ever on a pipe as the store or its journal.
    const std::string kind = strangeFileKind(path);
    if (!kind.empty() && !putAside("is " + kind + ", not a file")) return nullptr;
    // (Without a store, SQLite deletes whatever stands as its journal.)
    const std::string journalKind = fs::exists(path, error) ? strangeFileKind(path + "-journal") : "";
    if (!journalKind.empty() && !putAside("is damaged (its journal is " + journalKind + ")")) return nullptr;

    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string why;
        // Looking at a store that is not there (or was just moved aside) starts a new one, and
        // one with a journal beside it (a game killed mid-write) must write that journal back
        // before it can be read, which a read-only look cannot.
        const bool lookOnly = fs::is_regular_file(path, error) && !fs::exists(path + "-journal", error);
        const Access mode = lookOnly ? access : Access::ReadWrite;
        sqlite3* db = openFile(path, busyTimeoutMs, mode, why);
        // A file the player may not open is theirs to mend, not damage.
        if (!db) {
            notes.push_back(notKept + "cannot open " + path + ": " + why);
            return nullptr;
        }
        StoreCheck check = checkStore(db);
        if (check.kind == StoreCheck::Kind::Failed) {
            sqlite3_close(db);
            notes.push_back(notKept + "cannot read " + path + ": " + check.what);
            return nullptr;
        }
        if (check.kind == StoreCheck::Kind::Damaged || check.kind == StoreCheck::Kind::Foreign) {
            sqlite3_close(db);
            if (attempt > 0) {
                notes.push_back(notKept + "a new store at " + path + " " + check.what + " too");
                return nullptr;
            }
            if (!putAside(check.what)) return nullptr;
            if (report) report->insert(report->end(), check.report.begin(), check.report.end());
            continue;
        }
        // Another game holding the store is no failure: the table is made with the first write,
        // and waiting for it twice here would only double the wait.
        const bool busy = check.kind == StoreCheck::Kind::Busy;
        if (!busy) {
            const std::string note = unrankedNote(db, path);
            if (!note.empty()) notes.push_back(note);
        }
        if (busy || mode == Access::ReadOnly) return std::unique_ptr<ScoreStore>(new ScoreStore(db, path));
        // The table and the marks that make the file ours, in one transaction: a game killed
        // half way must not leave a table without the mark.
        int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) code = ensureSchema(db);
        if (code == SQLITE_OK) code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const std::string failure = code == SQLITE_OK ? "" : sqlite3_errmsg(db);
        if (code != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK && !isBusy(code)) {
            const bool full = troubleOf(db, code) == Trouble::Full;
            sqlite3_close(db);
            notes.push_back(notKept + "cannot write " + path + ": " + (full ? "the disk is full" : failure));
            return nullptr;
        }
        return std::unique_ptr<ScoreStore>(new ScoreStore(db, path));
    }
    return nullptr;
}

ScoreStore::ScoreStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {
    // A store opened for writing was brought up to date; one only read may be from before levels.
    const Answer columns = queryText(db_, levelColumns);
    levels_ = columns.code == SQLITE_OK && columns.text == "2";
}

ScoreStore::~ScoreStore() {
    sqlite3_close(db_);
}

bool ScoreStore::succeeded(int code) {
    trouble_ = troubleOf(db_, code);
    troubleMessage_ = trouble_ == Trouble::None ? "" : sqlite3_errmsg(db_);
    return trouble_ == Trouble::None;
}

std::string ScoreStore::troubleText() const {
    switch (trouble_) {
        case Trouble::None: return "";
        case Trouble::Busy: return "in use by another game";
        case Trouble::Full: return "the disk is full";
        case Trouble::ReadOnly: return "the store is read-only";
        case Trouble::Failed: break;
    }
    return troubleMessage_;
}

bool ScoreStore::write(KeptGame& game) {
    // IMMEDIATE takes the write lock at once, waiting out another game's write.
    if (!succeeded(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr))) return false;
    bool ok = succeeded(ensureSchema(db_));
    levels_ = levels_ || ok;
    if (ok) {
        Statement insert(db_,
                         "INSERT INTO games(score, ended_at, seconds_played, ran_out, replay, level, finish_steps) "
                         "VALUES(?, ?, ?, ?, ?, ?, ?)");
        ok = succeeded(insert ? SQLITE_OK : sqlite3_errcode(db_));
        if (ok) {
            sqlite3_bind_int64(insert.get(), 1, game.score);
            sqlite3_bind_text(insert.get(), 2, game.endedAt.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert.get(), 3, game.secondsPlayed);
            sqlite3_bind_int(insert.get(), 4, game.ranOut ? 1 : 0);
            sqlite3_bind_text(insert.get(), 5, game.replayPath.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.get(), 6, game.level.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert.get(), 7, game.finishSteps);
            ok = succeeded(sqlite3_step(insert.get()));
        }
    }
    if (ok) ok = writeProgress(game);
    if (ok) ok = succeeded(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    if (!ok) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    game.id = sqlite3_last_insert_rowid(db_);
    lastId_ = game.id;
    return true;
}

void ScoreStore::setBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(db_, milliseconds);
}

bool ScoreStore::add(const KeptGame& game) {
    waiting_.push_back(game);
    return flush();
}

bool ScoreStore::flush() {
    while (!waiting_.empty()) {
        if (!write(waiting_.front())) return false;
        waiting_.erase(waiting_.begin());
    }
    return true;
}

std::string ScoreStore::orderBy(const GameOrder& order) const {
    // A score another program stored as text or a fraction would sort above every number: only
    // whole numbers rank.
    std::string sql = " WHERE typeof(score) = 'integer'";
    // A store from before levels (read, not written) holds Classic's games alone.
    if (levels_) {
        sql += " AND level = ?";
    } else if (order.level != "Classic") {
        sql += " AND 0";
    }
    sql += " ORDER BY ";
    if (order.timed) sql += "finish_steps = 0, finish_steps ASC, ";
    return sql + "score DESC, ran_out DESC, ended_at ASC, id ASC";
}

std::vector<KeptGame> ScoreStore::top(int count, const GameOrder& order) {
    std::vector<KeptGame> games;
    const std::string sql = std::string("SELECT id, score, ended_at, seconds_played, ran_out, replay, ") +
                            (levels_ ? "level, finish_steps" : "'Classic', 0") + " FROM games" + orderBy(order) +
                            " LIMIT ?";
    Statement select(db_, sql.c_str());
    if (!select) {
        // A store whose table the first write has not made yet holds no games; anything else
        // (another game's lock above all) is no answer.
        const std::string why = sqlite3_errmsg(db_);
        const bool noTable = why.rfind("no such table", 0) == 0;
        readFailed_ = !succeeded(noTable ? SQLITE_OK : sqlite3_errcode(db_));
        return games;
    }
    int at = 1;
    if (levels_) sqlite3_bind_text(select.get(), at++, order.level.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(select.get(), at, count);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) games.push_back(readGame(select.get()));
    readFailed_ = !succeeded(code);
    return games;
}

std::optional<KeptGame> ScoreStore::best(const GameOrder& order) {
    std::vector<KeptGame> first = top(1, order);
    if (first.empty()) return std::nullopt;
    return first.front();
}

bool ScoreStore::writeProgress(const KeptGame& game) {
    // Whether the best kept so far stays: the game is no better by its level's order.
    Statement kept(db_, game.timed ? "SELECT count(*) FROM progress WHERE level = ?1 AND (?3 = 0 OR "
                                     "(best_finish_steps > 0 AND best_finish_steps <= ?3))"
                                   : "SELECT count(*) FROM progress WHERE level = ?1 AND best_score >= ?2");
    if (!succeeded(kept ? SQLITE_OK : sqlite3_errcode(db_))) return false;
    sqlite3_bind_text(kept.get(), 1, game.level.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(kept.get(), 2, game.score);
    sqlite3_bind_int64(kept.get(), 3, game.finishSteps);
    if (!succeeded(sqlite3_step(kept.get()))) return false;
    const bool keepBest = sqlite3_column_int(kept.get(), 0) > 0;
    // A better game takes the best; the medal is the best one ever earned; every game counts.
    Statement upsert(
        db_,
        "INSERT INTO progress(level, best_score, best_finish_steps, medal, played) VALUES(?1, ?2, ?3, ?4, 1) "
        "ON CONFLICT(level) DO UPDATE SET played = played + 1, medal = max(medal, ?4), "
        "best_score = CASE WHEN ?5 THEN best_score ELSE ?2 END, "
        "best_finish_steps = CASE WHEN ?5 THEN best_finish_steps ELSE ?3 END");
    if (!succeeded(upsert ? SQLITE_OK : sqlite3_errcode(db_))) return false;
    sqlite3_bind_text(upsert.get(), 1, game.level.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(upsert.get(), 2, game.score);
    sqlite3_bind_int64(upsert.get(), 3, game.finishSteps);
    sqlite3_bind_int(upsert.get(), 4, game.medal);
    sqlite3_bind_int(upsert.get(), 5, keepBest ? 1 : 0);
    return succeeded(sqlite3_step(upsert.get()));
}

std::vector<LevelProgress> ScoreStore::progress() {
    std::vector<LevelProgress> levels;
    if (!levels_) {
        // A store from before levels: Classic's progress is its games'.
        Statement classic(db_,
                          "SELECT max(score), count(*) FROM games WHERE typeof(score) = 'integer' "
                          "HAVING count(*) > 0");
        if (classic && sqlite3_step(classic.get()) == SQLITE_ROW) {
            levels.push_back(
                {"Classic", sqlite3_column_int64(classic.get(), 0), 0, 0, sqlite3_column_int(classic.get(), 1)});
        }
        return levels;
    }
    Statement select(db_, "SELECT level, best_score, best_finish_steps, medal, played FROM progress ORDER BY level");
    if (!select) {
        const std::string why = sqlite3_errmsg(db_);
        readFailed_ = !succeeded(why.rfind("no such table", 0) == 0 ? SQLITE_OK : sqlite3_errcode(db_));
        return levels;
    }
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        levels.push_back({columnText(row, 0), sqlite3_column_int64(row, 1),
                          static_cast<long>(sqlite3_column_int64(row, 2)), sqlite3_column_int(row, 3),
                          sqlite3_column_int(row, 4)});
    }
    readFailed_ = !succeeded(code);
    return levels;
}

int ScoreStore::rankOf(std::int64_t id, const GameOrder& order) {
    // Its row's number among its level's games, in the table's order.
    const std::string where = orderBy(order);
    const std::size_t split = where.find(" ORDER BY ");
    const std::string sql = "SELECT place FROM (SELECT id, row_number() OVER (" + where.substr(split + 1) +
                            ") AS place FROM games" + where.substr(0, split) + ") WHERE id = ?";
    Statement select(db_, sql.c_str());
    if (!select) return 0;
    int at = 1;
    if (levels_) sqlite3_bind_text(select.get(), at++, order.level.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(select.get(), at, id);
    if (sqlite3_step(select.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int(select.get(), 0);
}
