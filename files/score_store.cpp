// The score store on SQLite: one connection, a busy timeout for a second game, an integrity
// check on open, and a damaged file renamed aside.
#include "files/score_store.h"

#include <sqlite3.h>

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
    " score INTEGER NOT NULL,"
    " ended_at TEXT NOT NULL,"  // local date and time, YYYY-MM-DD HH:MM:SS
    " seconds_played REAL NOT NULL,"
    " ran_out INTEGER NOT NULL,"  // 1: the countdown ran out, 0: left early
    " replay TEXT NOT NULL);"     // the replay file, '' when none was written
    "PRAGMA application_id = 1447182668;"
    "PRAGMA user_version = 1;";

const char* const ranking = "ORDER BY score DESC, ran_out DESC, ended_at ASC, id ASC";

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
    game.score = sqlite3_column_int(row, 1);
    game.endedAt = columnText(row, 2);
    game.secondsPlayed = sqlite3_column_double(row, 3);
    game.ranOut = sqlite3_column_int(row, 4) != 0;
    game.replayPath = columnText(row, 5);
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

bool isBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// Why the file cannot serve as the store, or empty when it can (or when another game holds it
// locked, which is no damage: busy says so).
std::string damageOf(sqlite3* db, bool& busy) {
    Answer check = queryText(db, "PRAGMA integrity_check");
    busy = isBusy(check.code);
    if (busy) return {};
    if (check.code != SQLITE_OK) return check.text;
    if (check.text != "ok") return "integrity check: " + check.text;
    Answer id = queryText(db, "PRAGMA application_id");
    Answer tables = queryText(db, "SELECT count(*) FROM sqlite_schema");
    if (id.code != SQLITE_OK || tables.code != SQLITE_OK) return {};
    if (id.text != std::to_string(applicationId) && tables.text != "0") return "not a score store";
    return {};
}

// Moves the store and its journals aside under one new name; returns it, or empty.
std::string setAside(const std::string& path) {
    std::string aside = damagedStoreName(path, fileStamp());
    for (int n = 2; fs::exists(aside) || fs::exists(aside + "-journal"); ++n) {
        aside = damagedStoreName(path, fileStamp()) + "-" + std::to_string(n);
    }
    std::error_code error;
    fs::rename(path, aside, error);
    if (error) return {};
    // A journal left beside a new store would be rolled back into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(path + suffix)) fs::rename(path + suffix, aside + suffix, error);
    }
    return aside;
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
                                             int busyTimeoutMs, Access access) {
    const std::string notKept = "Scores are not kept this time: ";
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, error);
    if (error) {
        notes.push_back(notKept + "cannot make the folder " + folder.string() + ": " + error.message());
        return nullptr;
    }

    auto putAside = [&](const std::string& why) {
        const std::string aside = setAside(path);
        if (aside.empty()) {
            notes.push_back(notKept + "the store " + path + " is damaged (" + why + ") and cannot be moved aside");
            return false;
        }
        notes.push_back("The score store " + path + " is damaged (" + why + "): kept as " + aside +
                        ", a new store is started");
        return true;
    };

    if (fs::exists(path, error) && !fs::is_regular_file(path, error) && !putAside("not a file")) return nullptr;

    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string why;
        // Looking at a store that is not there (or was just moved aside) starts a new one, and
        // one with a journal beside it (a game killed mid-write) must write that journal back
        // before it can be read, which a read-only look cannot.
        const bool lookOnly = fs::is_regular_file(path, error) && !fs::exists(path + "-journal", error);
        const Access mode = lookOnly ? access : Access::ReadWrite;
        sqlite3* db = openFile(path, busyTimeoutMs, mode, why);
        if (!db) {
            // A folder that cannot be written leaves nothing to move aside.
            if (attempt == 0 && fs::is_regular_file(path, error) && putAside(why)) continue;
            notes.push_back(notKept + "cannot open " + path + ": " + why);
            return nullptr;
        }
        bool busy = false;
        why = damageOf(db, busy);
        if (!why.empty()) {
            sqlite3_close(db);
            if (attempt == 0 && putAside(why)) continue;
            if (attempt > 0) notes.push_back(notKept + "a new store at " + path + " fails its check too: " + why);
            return nullptr;
        }
        // Another game holding the store is no failure: the table is made with the first write,
        // and waiting for it twice here would only double the wait.
        if (busy || mode == Access::ReadOnly) return std::unique_ptr<ScoreStore>(new ScoreStore(db, path));
        char* message = nullptr;
        const int code = sqlite3_exec(db, schema, nullptr, nullptr, &message);
        const std::string failure = message ? message : "";
        sqlite3_free(message);
        if (code != SQLITE_OK && !isBusy(code)) {
            sqlite3_close(db);
            notes.push_back(notKept + "cannot write " + path + ": " + failure);
            return nullptr;
        }
        return std::unique_ptr<ScoreStore>(new ScoreStore(db, path));
    }
    return nullptr;
}

ScoreStore::ScoreStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

ScoreStore::~ScoreStore() {
    sqlite3_close(db_);
}

bool ScoreStore::write(KeptGame& game) {
    // IMMEDIATE takes the write lock at once, waiting out another game's write.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        Statement insert(db_,
                         "INSERT INTO games(score, ended_at, seconds_played, ran_out, replay) VALUES(?, ?, ?, ?, ?)");
        ok = static_cast<bool>(insert);
        if (ok) {
            sqlite3_bind_int(insert.get(), 1, game.score);
            sqlite3_bind_text(insert.get(), 2, game.endedAt.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert.get(), 3, game.secondsPlayed);
            sqlite3_bind_int(insert.get(), 4, game.ranOut ? 1 : 0);
            sqlite3_bind_text(insert.get(), 5, game.replayPath.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(insert.get()) == SQLITE_DONE;
        }
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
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

std::vector<KeptGame> ScoreStore::top(int count) {
    std::vector<KeptGame> games;
    const std::string sql =
        std::string("SELECT id, score, ended_at, seconds_played, ran_out, replay FROM games ") + ranking + " LIMIT ?";
    Statement select(db_, sql.c_str());
    if (!select) {
        // A store whose table the first write has not made yet holds no games; anything else
        // (another game's lock above all) is no answer.
        const std::string why = sqlite3_errmsg(db_);
        readFailed_ = why.rfind("no such table", 0) != 0;
        return games;
    }
    sqlite3_bind_int(select.get(), 1, count);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) games.push_back(readGame(select.get()));
    readFailed_ = code != SQLITE_DONE;
    return games;
}

std::optional<KeptGame> ScoreStore::best() {
    std::vector<KeptGame> first = top(1);
    if (first.empty()) return std::nullopt;
    return first.front();
}

int ScoreStore::rankOf(std::int64_t id) {
    // The games that rank before it, by the same order as the table.
    Statement count(
        db_,
        "SELECT count(*) FROM games g, (SELECT score, ran_out, ended_at FROM games WHERE id = ?1) t "
        "WHERE g.score > t.score OR (g.score = t.score AND (g.ran_out > t.ran_out OR "
        "(g.ran_out = t.ran_out AND (g.ended_at < t.ended_at OR (g.ended_at = t.ended_at AND g.id < ?1)))))");
    Statement exists(db_, "SELECT 1 FROM games WHERE id = ?");
    if (!count || !exists) return 0;
    sqlite3_bind_int64(exists.get(), 1, id);
    if (sqlite3_step(exists.get()) != SQLITE_ROW) return 0;
    sqlite3_bind_int64(count.get(), 1, id);
    if (sqlite3_step(count.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int(count.get(), 0) + 1;
}
