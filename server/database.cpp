// The board's store: SQLite and PostgreSQL behind one face.
#include "server/database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Runs SQL with numbered parameters on SQLite or PostgreSQL and returns rows in one shape, with
// failed statements thrown as DatabaseError. openDatabase picks the backend from the URL's prefix,
// and DatabasePool lends out such connections and keeps a limited number idle. inTransaction
// brackets work done on one connection, so the work must use that same connection. Values come
// back as text from both backends except for byte columns, whose difference bytesColumn evens out.
class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path) {
        const std::filesystem::path file(path);
        std::error_code error;
        // A failure to make the directories is not thrown here; the open below then fails and
        // gives its own reason.
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
        // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one
        // connection at the same time.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and the message belongs
            // to it, so the text is copied before the close.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw DatabaseError("cannot open " + path + ": " + why);
        }
        // Writers of several threads and processes wait for each other instead of failing, in
        // short naps: SQLite's own waits start at a millisecond and grow to a hundred, which the
        // board's writers (the intake, each worker twice a game) would spend asleep.
        sqlite3_busy_handler(db_, &SqliteDatabase::waitForLock, nullptr);
        // This comes after the busy handler because changing the journal mode may itself meet a
        // lock. WAL lets readers go on beside a writer; with NORMAL a power cut may lose the
        // latest commits but does not corrupt the file. Foreign keys are a setting of the
        // connection, not of the file, so each new connection sets them.
        SqliteDatabase::script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON");
    }
    ~SqliteDatabase() override { sqlite3_close(db_); }

    // 50 µs, doubling to 2 ms a try, for about ten seconds in all; then the statement fails.
    static int waitForLock(void* /*unused*/, int tries) {
        // Tries 0 to 5 nap 50, 100, 200, 400, 800 and 1600 µs, 3.15 ms together; tries 6 to 5000
        // nap 2 ms each, 9.99 s more. Returning 0 makes SQLite give up with SQLITE_BUSY.
        if (tries > 5000) return 0;
        std::this_thread::sleep_for(std::chrono::microseconds(tries < 6 ? 50L << tries : 2000L));
        return 1;
    }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    SqliteDatabase(SqliteDatabase&&) = delete;
    SqliteDatabase& operator=(SqliteDatabase&&) = delete;

    std::vector<DbRow> query(const std::string& sql, const std::vector<DbValue>& params) override {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
            throw DatabaseError(sqlite3_errmsg(db_));
        }
        // Owns the statement from here on, so it is finalized also when a bind or a step throws.
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
        for (std::size_t i = 0; i < params.size(); ++i) bind(raw, i, params[i]);
        std::vector<DbRow> rows;
        for (;;) {
            const int step = sqlite3_step(raw);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) throw DatabaseError(sqlite3_errmsg(db_));
            DbRow row;
            for (int c = 0; c < sqlite3_column_count(raw); ++c) {
                // The type is asked first because reading a column as a blob may convert it, and
                // because a null pointer also stands for an empty blob.
                if (sqlite3_column_type(raw, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    // An integer read this way becomes its decimal text, as PostgreSQL returns it.
                    // The size is asked after the pointer, once any conversion is done.
                    const void* data = sqlite3_column_blob(raw, c);
                    const int size = sqlite3_column_bytes(raw, c);
                    row.emplace_back(std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void script(const std::string& sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is allocated by SQLite, so it is copied and freed before the throw.
            const std::string why = error ? error : "failed";
            sqlite3_free(error);
            throw DatabaseError(why);
        }
    }
    bool postgres() const override { return false; }
    bool healthy() const override { return db_ != nullptr; }

private:
    void bind(sqlite3_stmt* stmt, std::size_t i, const DbValue& v) {
        // "$1" is a named parameter to SQLite; its index is the number's.
        const std::string name = "$" + std::to_string(i + 1);
        const int at = sqlite3_bind_parameter_index(stmt, name.c_str());
        if (at == 0) return;  // the statement does not use it
        int rc = SQLITE_OK;
        switch (v.kind) {
            case DbValue::Kind::Null: rc = sqlite3_bind_null(stmt, at); break;
            case DbValue::Kind::Integer: rc = sqlite3_bind_int64(stmt, at, v.integer); break;
            case DbValue::Kind::Text:
                // SQLITE_TRANSIENT makes SQLite copy the value. An empty string still has a
                // non-null data pointer, so it is bound as empty text, not as NULL; the same holds
                // for bytes.
                rc = sqlite3_bind_text(stmt, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
                break;
            case DbValue::Kind::Bytes:
                rc = sqlite3_bind_blob(stmt, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
                break;
        }
        if (rc != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
};

class PostgresDatabase : public Database {
public:
    explicit PostgresDatabase(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            // PQfinish frees the message, hence the copy first. The connection is closed here
            // because a constructor that throws does not get its destructor run.
            const std::string why = PQerrorMessage(conn_);
            PQfinish(conn_);
            conn_ = nullptr;
            throw DatabaseError("cannot connect to PostgreSQL: " + firstLine(why));
        }
        // The board's few notices (a table that exists) are nobody's business.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }
    ~PostgresDatabase() override { PQfinish(conn_); }
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;
    PostgresDatabase(PostgresDatabase&&) = delete;
    PostgresDatabase& operator=(PostgresDatabase&&) = delete;

    std::vector<DbRow> query(const std::string& sql, const std::vector<DbValue>& params) override {
        // Sized up front so that the strings never move: values holds pointers into them until the
        // call is made.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            const DbValue& v = params[i];
            // Format 1 sends bytes raw, with their length; format 0 sends text, for which libpq
            // ignores the length and reads to the terminating zero.
            formats[i] = v.kind == DbValue::Kind::Bytes ? 1 : 0;
            if (v.kind == DbValue::Kind::Null) {
                values[i] = nullptr;
                continue;
            }
            texts[i] = v.kind == DbValue::Kind::Integer ? std::to_string(v.integer) : v.text;
            values[i] = texts[i].data();
            lengths[i] = static_cast<int>(texts[i].size());
        }
        // No parameter types are given, so the server infers them from the statement. The final 0
        // asks for results as text, which is why byte columns arrive in the form that bytesColumn
        // decodes.
        PGresult* raw = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                     lengths.data(), formats.data(), 0);
        std::unique_ptr<PGresult, decltype(&PQclear)> result(raw, &PQclear);
        // libpq reports a null result as PGRES_FATAL_ERROR, so that case throws too.
        const ExecStatusType status = PQresultStatus(raw);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            throw DatabaseError(firstLine(PQresultErrorMessage(raw)));
        }
        std::vector<DbRow> rows;
        for (int r = 0; r < PQntuples(raw); ++r) {
            DbRow row;
            for (int c = 0; c < PQnfields(raw); ++c) {
                if (PQgetisnull(raw, r, c)) {
                    row.emplace_back();
                } else {
                    row.emplace_back(
                        std::string(PQgetvalue(raw, r, c), static_cast<std::size_t>(PQgetlength(raw, r, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void script(const std::string& sql) override {
        // Unlike PQexecParams, PQexec accepts several statements in one string; it stops at the
        // first that fails and returns that one's result.
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn_, sql.c_str()), &PQclear);
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            throw DatabaseError(firstLine(PQresultErrorMessage(result.get())));
        }
    }
    bool postgres() const override { return true; }
    // PQstatus asks nothing of the server: it tells what the last use of the connection found, so
    // a loss shows only after a statement has met it.
    bool healthy() const override { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

private:
    static std::string firstLine(const std::string& text) {
        const std::size_t end = text.find('\n');
        return end == std::string::npos ? text : text.substr(0, end);
    }

    PGconn* conn_ = nullptr;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Calls must not be nested on one connection: SQLite refuses a BEGIN inside a transaction, and in
// PostgreSQL the inner COMMIT would end the outer one.
void inTransaction(Database& db, const std::function<void()>& work) {
    // SQLite takes the write lock at once, so two writers never both read first and fail late.
    db.script(db.postgres() ? "BEGIN" : "BEGIN IMMEDIATE");
    try {
        work();
    } catch (...) {
        try {
            db.script("ROLLBACK");
        } catch (const DatabaseError&) {
            // The connection is gone; the transaction went with it.
        }
        // The caller gets the work's own exception, whether or not the rollback succeeded.
        throw;
    }
    db.script("COMMIT");
}

std::unique_ptr<Database> openDatabase(const std::string& url) {
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresDatabase>(url);
    }
    const std::string path = url.rfind("sqlite://", 0) == 0 ? url.substr(9) : url;
    return std::make_unique<SqliteDatabase>(path);
}

std::unique_ptr<Database> DatabasePool::borrow() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<Database> db = std::move(idle_.back());
            idle_.pop_back();
            return db;
        }
    }
    // Opened after the lock is released, so a slow connect does not hold up other threads. The
    // number lent out has no bound here; only the idle ones are limited.
    return openDatabase(url_);
}

void DatabasePool::giveBack(std::unique_ptr<Database> db) {
    // A connection known to be lost is dropped rather than kept, so a later borrow opens a new
    // one.
    if (!db || !db->healthy()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // When enough are idle, the connection stays in db and is closed as the parameter is
    // destroyed.
    if (idle_.size() < keep_) idle_.push_back(std::move(db));
}

std::string bytesColumn(const Database& db, const std::string& column) {
    if (!db.postgres()) return column;
    // bytea in text form: "\x" and two hexadecimal digits a byte.
    if (column.size() < 2 || column[0] != '\\' || column[1] != 'x') return column;
    std::string bytes;
    bytes.reserve((column.size() - 2) / 2);
    for (std::size_t i = 2; i + 1 < column.size(); i += 2) {
        const int high = hexDigit(column[i]), low = hexDigit(column[i + 1]);
        if (high < 0 || low < 0) throw DatabaseError("a damaged bytes column");
        // For the column text "\x4a", the digits give 4 * 16 + 10 = 74, a single byte.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}
