// The world's board over HTTP: players and their tokens, runs and their seeds, replays sent for
// a run and their verdicts, the board, a player's standing, ranked replays; workers that verify
// the queue; one log line a request; a clean stop.
#pragma once

#include "server/board_store.h"
#include "server/http_server.h"
#include "server/rate_limit.h"
#include "server/verification.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct BoardSettings {
    std::string host = "127.0.0.1";
    int port = 7780;
    std::string database;  // a URL, or an SQLite file
    int workers = 2;
    double tokenRate = 10.0;     // requests a second per token
    double addressRate = 200.0;  // requests a second per client address
    HttpLimits http;             // deadlines, bounds, connections, the proxies trusted
    int leaseSeconds = 60;       // a job's lease: longer than a check may run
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
    // The limits every request meets before its body is read, and the answer to a handler that threw.
    void guardRequests();
    void routes();
    // The routes, one a function.
    void joinPlayer(const HttpRequest& req, HttpResponse& res);
    void startRun(const HttpRequest& req, HttpResponse& res);
    void findRun(const HttpRequest& req, HttpResponse& res);
    void receiveReplay(const HttpRequest& req, HttpResponse& res);
    void showSubmission(const HttpRequest& req, HttpResponse& res);
    void showBoard(const HttpRequest& req, HttpResponse& res);
    void showPlayer(const HttpRequest& req, HttpResponse& res);
    void showMe(const HttpRequest& req, HttpResponse& res);
    void serveReplay(const HttpRequest& req, HttpResponse& res);
    void showHealth(const HttpRequest& req, HttpResponse& res);
    void workerLoop(int index);

    BoardSettings settings_;
    std::unique_ptr<HttpServer> http_;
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
