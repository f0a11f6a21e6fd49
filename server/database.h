// The board's store behind one face: SQLite (one file, WAL) for one machine, PostgreSQL (libpq)
// for many. One set of SQL runs on both: parameters are written $1, $2, ... (SQLite reads them
// as named parameters), and the few words that differ are asked of the dialect.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A failed statement or a lost connection: the request fails, the server goes on.
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A parameter: a number, text, bytes, or null; every value is bound as a parameter, never
// written into the SQL.
struct DbValue {
    enum class Kind { Null, Integer, Text, Bytes };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    std::string text;  // the text, or the bytes

    static DbValue of(std::int64_t v) { return {Kind::Integer, v, {}}; }
    static DbValue of(std::string v) { return {Kind::Text, 0, std::move(v)}; }
    static DbValue bytes(std::string v) { return {Kind::Bytes, 0, std::move(v)}; }
    static DbValue null() { return {}; }
};

// A row's columns as text (numbers written out, bytes as they are); none for null.
using DbRow = std::vector<std::optional<std::string>>;

class Database {
public:
    virtual ~Database() = default;
    // One statement with its parameters; its rows. Throws DatabaseError.
    virtual std::vector<DbRow> query(const std::string& sql, const std::vector<DbValue>& params = {}) = 0;
    // Statements without parameters, separated by semicolons (the schema).
    virtual void script(const std::string& sql) = 0;
    virtual bool postgres() const = 0;
    // Whether the connection can still be used; a lost one is dropped and another opened.
    virtual bool healthy() const = 0;
};

// Runs work in one transaction, committed when it returns and rolled back when it throws.
void inTransaction(Database& db, const std::function<void()>& work);

// Opens "postgresql://..." (or "postgres://...") with libpq, anything else as an SQLite file
// (made with its folders when missing). Throws DatabaseError with the reason.
std::unique_ptr<Database> openDatabase(const std::string& url);

// Connections for many threads: each borrows one for a piece of work and gives it back; a
// connection that failed is dropped, and the next borrower opens a new one.
class DatabasePool {
public:
    explicit DatabasePool(std::string url, std::size_t keep = 8) : url_(std::move(url)), keep_(keep) {}
    template <typename F>
    auto with(F&& work) -> decltype(work(std::declval<Database&>())) {
        std::unique_ptr<Database> db = borrow();
        struct Return {
            DatabasePool& pool;
            std::unique_ptr<Database>& db;
            ~Return() { pool.giveBack(std::move(db)); }
        } giveBack{*this, db};
        return work(*db);
    }
    const std::string& url() const { return url_; }

private:
    std::unique_ptr<Database> borrow();
    void giveBack(std::unique_ptr<Database> db);

    std::string url_;
    std::size_t keep_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Database>> idle_;
};

// Where a store's bytes column comes back as text in PostgreSQL's hex form; the bytes.
std::string bytesColumn(const Database& db, const std::string& column);
