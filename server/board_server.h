// The world's board over HTTP: players and their tokens, runs and their seeds, replays sent for
// a run and their verdicts, the board, a player's standing, ranked replays; workers that verify
// the queue; one log line a request; a clean stop.
#pragma once

#include "server/board_store.h"
#include "server/rate_limit.h"
#include "server/verification.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

struct BoardSettings {
    std::string host = "127.0.0.1";
    int port = 7780;
    std::string database;  // a URL, or an SQLite file
    int workers = 2;
    double tokenRate = 10.0;     // requests a second per token
    double addressRate = 200.0;  // requests a second per address (a proxy in front is one address)
    int httpThreads = 16;
    int leaseSeconds = 60;  // a job's lease: longer than a check may run
    CheckerLimits checker;
    BoardRules rules;
};

class BoardServer {
public:
    explicit BoardServer(BoardSettings settings);
    ~BoardServer();
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    // Binds the address (false, with the reason on standard error, when it cannot), starts the
    // workers, and serves until stop(); then the workers finish what they hold.
    bool run();
    // From any thread (the signal's): no new connections or jobs; what is held finishes.
    void stop();
    // The port bound (when 0 was asked for, the one the system gave).
    int port() const { return boundPort_; }

private:
    // The limits every connection and request meet before a route sees it, and the log line.
    void guardConnections();
    void routes();
    // The routes, one a function.
    void joinPlayer(const httplib::Request& req, httplib::Response& res);
    void startRun(const httplib::Request& req, httplib::Response& res);
    void findRun(const httplib::Request& req, httplib::Response& res);
    void receiveReplay(const httplib::Request& req, httplib::Response& res);
    void showSubmission(const httplib::Request& req, httplib::Response& res);
    void showBoard(const httplib::Request& req, httplib::Response& res);
    void showPlayer(const httplib::Request& req, httplib::Response& res);
    void serveReplay(const httplib::Request& req, httplib::Response& res);
    void showHealth(const httplib::Request& req, httplib::Response& res);
    void workerLoop(int index);

    BoardSettings settings_;
    std::unique_ptr<httplib::Server> http_;
    DatabasePool pool_;
    RateLimit perToken_;
    RateLimit perAddress_;
    std::atomic<bool> stopping_{false};
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::vector<std::thread> workers_;
    std::string workerPrefix_;
    int boundPort_ = 0;
};
