// What the board's tests share: a store of each kind made for the test (an SQLite file in a
// temporary folder; a database of its own in the throwaway PostgreSQL cluster ./test.sh starts,
// whose URL VORTBALL_POSTGRES_URL names, or in a cluster of the test's own), games played under a
// run's seed, and the real server started on a free port.
#pragma once

#include "check/check_replay.h"
#include "core/version.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"
#include "server/database.h"
#include "tests/support/process.h"
#include "tests/support/rules_fixture.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

// The two stores a test runs against.
enum class StoreKind { Sqlite, Postgres };

inline const char* storeName(StoreKind kind) {
    return kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL";
}

// The throwaway cluster's URL, empty when ./test.sh started none.
inline std::string sharedClusterUrl() {
    const char* url = std::getenv("VORTBALL_POSTGRES_URL");
    return url ? url : "";
}

// A store made for one test and removed after it; a PostgreSQL store in the shared cluster or in
// the cluster whose admin URL is given.
class TestStore {
public:
    explicit TestStore(StoreKind kind, const std::string& clusterUrl = sharedClusterUrl()) : kind_(kind) {
        static int made = 0;
        const std::string name = "vortball_test_" + std::to_string(getpid()) + "_" + std::to_string(++made);
        if (kind == StoreKind::Sqlite) {
            folder_ = std::filesystem::temp_directory_path() / name;
            std::filesystem::create_directories(folder_);
            url_ = (folder_ / "board.sqlite").string();
            return;
        }
        if (clusterUrl.empty()) return;
        admin_ = clusterUrl;
        openDatabase(admin_)->script("CREATE DATABASE " + name);
        database_ = name;
        // The admin URL names the "postgres" database; the test's is the same cluster's.
        url_ = std::regex_replace(admin_, std::regex("/postgres\\?"), "/" + name + "?");
    }
    ~TestStore() {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
        if (!database_.empty()) {
            try {
                openDatabase(admin_)->script("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
            } catch (const DatabaseError&) {
                // A cluster a test stopped: the database goes with the cluster.
            }
        }
    }
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    // Empty for PostgreSQL when no cluster was started: the test skips.
    const std::string& url() const { return url_; }
    StoreKind kind() const { return kind_; }

private:
    StoreKind kind_;
    std::filesystem::path folder_;
    std::string admin_;
    std::string database_;
    std::string url_;
};

// A PostgreSQL cluster of one test's own (scripts/postgres.sh), for a test that takes its store
// down: the cluster the other tests share, in this program and in others running meanwhile,
// stays up. None where no shared cluster was started either.
class OwnCluster {
public:
    OwnCluster() {
        if (sharedClusterUrl().empty()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "vortball-own-pg.XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder_ = pattern;
        const std::optional<std::string> out = script("start");
        if (out && out->rfind("postgresql://", 0) == 0) url_ = out->substr(0, out->find('\n'));
    }
    ~OwnCluster() {
        if (folder_.empty()) return;
        if (!url_.empty()) script("stop");
        std::filesystem::remove_all(folder_);
    }
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;
    OwnCluster(OwnCluster&&) = delete;
    OwnCluster& operator=(OwnCluster&&) = delete;

    // Its admin URL; empty when it could not start.
    const std::string& url() const { return url_; }
    // The outage and its end: "stop" and "resume".
    bool run(const std::string& command) const { return script(command).has_value(); }

private:
    // What the script printed, or none when it failed.
    std::optional<std::string> script(const std::string& command) const {
        const std::string line =
            std::string(VORTBALL_SOURCE_DIR) + "/scripts/postgres.sh " + command + " '" + folder_.string() + "'";
        FILE* pipe = popen(line.c_str(), "r");
        if (!pipe) return std::nullopt;
        std::string out;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        if (pclose(pipe) != 0) return std::nullopt;
        return out;
    }
    std::filesystem::path folder_;
    std::string url_;
};

// A macro: GTEST_SKIP returns from the test that uses it.
#define SKIP_WITHOUT_STORE(store) /* NOLINT(cppcoreguidelines-macro-usage) */ \
    if ((store).url().empty()) GTEST_SKIP() << "no PostgreSQL cluster: VORTBALL_POSTGRES_URL is unset"

// A game as a player's game sends it: its bytes and the end the rules give it.
struct PlayedGame {
    std::string bytes;
    int score = 0;
    std::string state;
};

// A corpus game's input played under the seed, by this game's version and rules. Each is played
// once a test program: the hostile table asks for the same game under the same seed many times.
inline PlayedGame playedUnder(std::uint64_t seed, const char* corpusGame = "autopilot.vbreplay") {
    static const RulesWorld world = dataRulesWorld();
    static std::map<std::pair<std::uint64_t, std::string>, PlayedGame> played;
    const auto key = std::make_pair(seed, std::string(corpusGame));
    if (const auto found = played.find(key); found != played.end()) return found->second;
    Replay replay = corpusReplay(corpusGame);
    replay.formatVersion = replayFormatVersion;
    replay.gameVersion = vortballVersion;
    replay.seed = seed;
    replay.rulesFingerprint = rulesFingerprint(world);
    const ReplayVerdict verdict = checkReplay(world, replay);
    return played[key] = {encodeReplay(replay), verdict.score, hashText(verdict.stateHash)};
}

// The real server on a free port of 127.0.0.1, with a store and options of the test's; stopped
// with SIGTERM at the end.
class BoardProcess {
public:
    BoardProcess(const std::string& database, std::vector<std::string> options = {}) {
        std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--database", database};
        arguments.insert(arguments.end(), options.begin(), options.end());
        process_ = std::make_unique<GameProcess>(VORTBALL_SERVER_EXECUTABLE, arguments, VORTBALL_RUN_DIR);
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        for (int i = 0; i < 600 && port_ == 0; ++i) {
            std::smatch found;
            const std::string err = process_->standardError();
            if (std::regex_search(err, found, listening)) port_ = std::stoi(found[1]);
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~BoardProcess() { stop(); }
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;
    BoardProcess(BoardProcess&&) = delete;
    BoardProcess& operator=(BoardProcess&&) = delete;

    int port() const { return port_; }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30, 0);
        return c;
    }
    std::string log() const { return process_->standardError(); }
    // SIGTERM, and the status it ended with (-1: it did not end within the time).
    int stop(double seconds = 30.0) {
        if (!process_ || stopped_) return status_;
        kill(process_->pid(), SIGTERM);
        status_ = process_->waitForExit(seconds) ? process_->exitStatus() : -1;
        stopped_ = true;
        return status_;
    }
    // The server killed at once, as a machine that dies.
    void killNow() {
        kill(process_->pid(), SIGKILL);
        process_->waitForExit(30.0);
        stopped_ = true;
    }
    pid_t pid() const { return process_->pid(); }

private:
    std::unique_ptr<GameProcess> process_;
    int port_ = 0;
    bool stopped_ = false;
    int status_ = -1;
};
