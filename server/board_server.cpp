// The board's HTTP server and its workers.
#include "server/board_server.h"

#include "files/user_files.h"
#include "game/replay_format.h"
#include "game/simulation.h"
#include "server/player_names.h"
#include "server/secrets.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <utility>

using json = nlohmann::json;

namespace {

// The largest body a request other than a replay's may have.
const std::size_t smallBody = 1024;

// Wall-clock time, because these stamps go to the store and must keep their meaning across
// restarts and servers. How long a check took is measured with steady_clock instead.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void reply(HttpResponse& res, int status, const json& body) {
    res.status = status;
    // dump throws on text that is not valid UTF-8, so strings put into a body must be valid before
    // they get here.
    res.body = body.dump();
    res.contentType = "application/json";
}

void refuse(HttpResponse& res, int status, const std::string& reason) {
    res.refuse(status, reason);
}

// "2026-12-17T21:05:00Z"
std::string isoTime(std::int64_t ms) {
    // Cuts to whole seconds: 1999 ms prints as second 1.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Refuses signs, spaces and empty text, and maxDigits keeps the later conversion in range: 6
// digits fit an int, 18 a signed and 19 an unsigned 64-bit number.
bool digitsOnly(const std::string& text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The length must match exactly and capitals are refused, so one hash or token has a single
// accepted spelling.
bool lowerHex(const std::string& text, std::size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The most a request's body may be: a replay's bytes on the replay's route, a name's on the
// players', a small body on any other POST, none otherwise.
std::size_t bodyBoundFor(const HttpRequest& req) {
    if (req.method != "POST") return 0;
    // Decided by the path's ending alone, as in /v1/runs/12/replay. The size test keeps the
    // subtraction from wrapping on short paths.
    if (req.path.size() > 7 && req.path.compare(req.path.size() - 7, 7, "/replay") == 0) {
        return replayBytesFor(maxRankedSteps);
    }
    return smallBody;
}

// Why the body is refused before a byte of it is read, with the status; none when it may be read.
// A request without a length has no body (HTTP/1.1): its route says what is missing.
std::optional<std::pair<int, std::string>> bodyProblem(const HttpRequest& req) {
    const std::size_t bound = bodyBoundFor(req);
    if (req.hasHeader("transfer-encoding")) {
        return std::make_pair(411, "a body is read only with its length: a chunked body is refused");
    }
    if (req.hasHeader("content-encoding") && req.header("content-encoding") != "identity") {
        return std::make_pair(415, "a compressed body is refused");
    }
    if (!req.hasHeader("content-length")) return std::nullopt;
    const std::string length = req.header("content-length");
    // Eighteen digits at most keep stoull from overflowing. A repeated header is refused because
    // two lengths could disagree on where the body ends.
    if (!digitsOnly(length, 18) || req.headerCount("content-length") != 1) {
        return std::make_pair(400, "the body's length is not a number");
    }
    // A length equal to the bound passes. For a GET the bound is 0, so a length of 0 is accepted
    // and 1 is answered with 413.
    if (std::stoull(length) > bound) {
        return std::make_pair(413, "the body is larger than " + std::to_string(bound) + " bytes");
    }
    return std::nullopt;
}

// The bearer token's player; the status and reason when there is none.
struct Caller {
    // Either this is set, or status and reason say why not; callers test it first and pass the
    // other two to refuse.
    std::optional<Player> player;
    std::string tokenHash;
    int status = 0;
    std::string reason;
};

// The caller of a request that needs a token.
Caller callerOf(DatabasePool& pool, RateLimit& perToken, const HttpRequest& req) {
    Caller c;
    const std::string header = req.header("authorization");
    // rfind from position 0 is a starts-with test. The match is exact, with a capital B and one
    // space, and any other header leaves an empty token that fails the next check.
    const std::string token = header.rfind("Bearer ", 0) == 0 ? header.substr(7) : "";
    if (!lowerHex(token, 64)) {
        c.status = 401;
        c.reason = "a token is needed: Authorization: Bearer TOKEN";
        return c;
    }
    // From here on the hash takes the token's place, both as the rate limit's key and in the
    // store's lookup.
    c.tokenHash = sha256Hex(token);
    // Asked before the store, so a caller over the limit costs no query. Unknown tokens use up an
    // allowance too, as the limit is applied before anyone knows whose they are.
    if (!perToken.allow(c.tokenHash)) {
        c.status = 429;
        c.reason = "too many requests with this token";
        return c;
    }
    const std::optional<Player> player = pool.with([&](Database& db) { return playerByTokenHash(db, c.tokenHash); });
    if (!player) {
        c.status = 401;
        c.reason = "the board does not know this token";
        return c;
    }
    c.player = player;
    return c;
}

}  // namespace

// The other members are built from settings_, not from the argument, which has been moved from by
// then. The pool's size counts one connection for each worker and each handler thread: 4 workers
// and 8 handlers make 12.
BoardServer::BoardServer(BoardSettings settings)
    : settings_(std::move(settings)),
      http_(std::make_unique<HttpServer>(settings_.http)),
      pool_(settings_.database, static_cast<std::size_t>(settings_.workers + settings_.http.handlerThreads)),
      perToken_(settings_.tokenRate),
      perAddress_(settings_.addressRate) {
    char host[256] = "server";
    // One byte less than the array is offered, so the last byte stays zero and a name that was cut
    // short still ends.
    gethostname(host, sizeof host - 1);
    // Host, process and worker index together tell apart the workers of several servers on one
    // store, as in "host:4242:0". The store is given this name when a job is taken, finished or
    // released.
    workerPrefix_ = std::string(host) + ":" + std::to_string(getpid()) + ":";
    guardRequests();
    routes();
}

BoardServer::~BoardServer() {
    // The threads must be told to stop before they are joined, or the join would wait without end.
    // A thread object destroyed while still joinable would terminate the process.
    stop();
    for (std::thread& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
}

void BoardServer::stop() {
    // The flag is set before the wake-up, so a woken worker sees it. The workers' waits also have
    // time limits, so one that was just about to wait notices the stop a little later. Calling
    // this twice does no harm, and run and the destructor both do.
    stopping_ = true;
    queueChanged_.notify_all();
    if (http_) http_->stop();
}

bool BoardServer::run() {
    // The tables must exist before the first request or worker asks for them. A store error here
    // leaves run as an exception, not as false.
    pool_.with([](Database& db) { createBoardSchema(db); });
    std::string problem;
    boundPort_ = http_->listen(settings_.host, settings_.port, problem);
    if (boundPort_ <= 0) {
        logLine("vortball-server: cannot listen on " + settings_.host + ":" + std::to_string(settings_.port) + ": " +
                problem);
        return false;
    }
    std::cerr << "vortball-server: listening on " << settings_.host << ":" << boundPort_ << ", " << settings_.workers
              << " workers, rules " << hashText(settings_.rules.fingerprint) << ", version " << settings_.rules.version
              << std::endl;
    // Workers start after the port is open, so the failure return above leaves no thread behind.
    for (int i = 0; i < settings_.workers; ++i) workers_.emplace_back([this, i] { workerLoop(i); });
    http_->run();
    // When http_ returns by itself the workers are still looping; this ends them so that the joins
    // below can finish.
    stop();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    std::cerr << "vortball-server: stopped" << std::endl;
    return true;
}

// One worker's life: lease a job, check it, store the verdict, repeat. The store is used in short
// separate calls, so no connection is held while a game is being checked.
void BoardServer::workerLoop(int index) {
    const std::string name = workerPrefix_ + std::to_string(index);
    const std::string storeTrouble = "vortball-server: worker " + std::to_string(index) + ": the store: ";
    // The worker's checker lives for many games: the world is loaded once, not once a game.
    Checker checker(settings_.checker);
    while (!stopping_) {
        std::optional<Job> job;
        try {
            job = pool_.with(
                [&](Database& db) { return takeJob(db, name, nowMs(), settings_.leaseSeconds * std::int64_t{1000}); });
        } catch (const DatabaseError& e) {
            logLine(storeTrouble + e.what());
            std::unique_lock<std::mutex> lock(queueMutex_);
            // The condition keeps a newly queued game from cutting the pause short, so a store in
            // trouble is asked about once a second by this worker; a stop ends the pause at once.
            queueChanged_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_.load(); });
            continue;
        }
        if (!job) {
            // Another server's intake wakes nobody here: the queue is looked at twice a second.
            std::unique_lock<std::mutex> lock(queueMutex_);
            // No condition is needed: after a wake-up of whatever cause the loop looks at the
            // queue again, and finding nothing is harmless.
            queueChanged_.wait_for(lock, std::chrono::milliseconds(500));
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        const std::optional<Verdict> checked = verifyJob(*job, settings_.rules, checker);
        // An empty result means the check did not finish, which is different from a refusal: no
        // verdict is stored and the job is handed back.
        if (!checked) {
            logLine("vortball-server: submission " + std::to_string(job->id) +
                    ": the check was cut short; it goes back to the queue");
            try {
                pool_.with([&](Database& db) { releaseJob(db, *job, name, 3, nowMs()); });
            } catch (const DatabaseError& e) {
                logLine(storeTrouble + e.what());
            }
            continue;
        }
        const Verdict& verdict = *checked;
        bool kept = false;
        // The store may be gone for a while: the verdict is kept once it is back, or, if this
        // server stops first, the lease runs out and another worker checks the game again.
        for (int attempt = 0; !stopping_ || attempt == 0; ++attempt) {
            try {
                kept = pool_.with([&](Database& db) { return finishJob(db, *job, name, verdict, nowMs()); });
                break;
            } catch (const DatabaseError& e) {
                logLine(storeTrouble + e.what());
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        }
        // Counted from before the check to after the verdict was stored, so waiting for the store
        // is part of the time.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        logLine("vortball-server: submission " + std::to_string(job->id) + " " +
                (verdict.verified ? "verified, score " + std::to_string(verdict.score)
                                  : "refused: " + shownText(verdict.reason, 200)) +
                (kept ? "" : " (not kept: another worker had it)") + ", " + std::to_string(static_cast<int>(ms)) +
                " ms");
    }
}

void BoardServer::guardRequests() {
    // Decides from the head alone, before the body is read, and passes on the same bound that
    // bodyProblem checks the announced length against.
    http_->onHead([this](const HttpRequest& req) {
        HeadDecision decision;
        decision.bodyLimit = bodyBoundFor(req);
        // Faulty heads are answered first and do not use up the address's allowance; the else
        // keeps the two refusals apart.
        if (const auto problem = bodyProblem(req)) {
            decision.refusal.refuse(problem->first, problem->second);
        } else if (!perAddress_.allow(addressKey(req.client))) {
            decision.refusal.refuse(429, "too many requests from this address");
        }
        return decision;
    });
    http_->onError([](const HttpRequest&, HttpResponse& res, const std::exception_ptr& error) {
        // Stays "unknown" when the thrown object is not a std::exception.
        std::string what = "unknown";
        try {
            std::rethrow_exception(error);
        } catch (const DatabaseError& e) {
            logLine(std::string("vortball-server: the store: ") + e.what());
            // The client gets a fixed sentence while the error's own text goes to the log. A store
            // failure is 503 because trying later can help; other failures end as 500.
            refuse(res, 503, "the board's store is not answering; try again later");
            return;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        logLine("vortball-server: a request failed: " + what);
        refuse(res, 500, "the server failed");
    });
}

void BoardServer::routes() {
    using Route = void (BoardServer::*)(const HttpRequest&, HttpResponse&);
    // Turns a member function into the plain callable that the HTTP server expects. It keeps this
    // as a bare pointer, so the routes may be used only while the BoardServer lives.
    const auto to = [this](Route route) {
        return [this, route](const HttpRequest& req, HttpResponse& res) { (this->*route)(req, res); };
    };
    HttpServer& http = *http_;
    // A parenthesised group in a pattern reaches its handler as req.matches[1]. The handlers
    // convert it without further checks, so the limit of 18 digits must stay small enough for
    // stoll.
    http.route("POST", "/v1/players", to(&BoardServer::joinPlayer));
    http.route("POST", "/v1/runs", to(&BoardServer::startRun));
    http.route("GET", "/v1/runs", to(&BoardServer::findRun));
    http.route("POST", R"(/v1/runs/(\d{1,18})/replay)", to(&BoardServer::receiveReplay));
    http.route("GET", R"(/v1/submissions/(\d{1,18}))", to(&BoardServer::showSubmission));
    http.route("GET", "/v1/board", to(&BoardServer::showBoard));
    http.route("GET", "/v1/me", to(&BoardServer::showMe));
    http.route("GET", R"(/v1/players/([^/]{1,256}))", to(&BoardServer::showPlayer));
    http.route("GET", R"(/v1/replays/([0-9a-f]{64}))", to(&BoardServer::serveReplay));
    http.route("GET", "/healthz", to(&BoardServer::showHealth));
}

void BoardServer::joinPlayer(const HttpRequest& req, HttpResponse& res) {
    // With exceptions switched off, bad JSON gives a discarded value that is not an object, so it
    // gets the same 400 as a missing name.
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("name") || !body["name"].is_string()) {
        refuse(res, 400, "send {\"name\": NAME}");
        return;
    }
    const PlayerName name = playerName(body["name"].get<std::string>());
    if (!name.problem.empty()) {
        refuse(res, 400, name.problem);
        return;
    }
    // The store is given the token's hash, and the token itself goes out in this one reply. It
    // cannot be read back later, so the player has to keep it.
    const std::string token = newToken();
    // The insert itself reports a taken name by returning nothing. A separate look beforehand
    // would let two requests for one name both pass it.
    const std::optional<Player> player =
        pool_.with([&](Database& db) { return addPlayer(db, name.name, name.key, sha256Hex(token), nowMs()); });
    if (!player) {
        refuse(res, 409, "the name is taken");
        return;
    }
    reply(res, 201, json{{"name", player->name}, {"token", token}});
}

void BoardServer::startRun(const HttpRequest& req, HttpResponse& res) {
    const Caller c = callerOf(pool_, perToken_, req);
    if (!c.player) {
        refuse(res, c.status, c.reason);
        return;
    }
    // The server draws the seed and ties it to the player before the game, so receiveReplay later
    // finds the run with its owner and seed.
    const Run run = pool_.with([&](Database& db) { return addRun(db, c.player->id, newSeed(), nowMs()); });
    reply(res, 201, json{{"run", run.id}, {"seed", run.seed}});
}

// A replay names its seed, not its run: the player's run of a seed, for a game sent later.
void BoardServer::findRun(const HttpRequest& req, HttpResponse& res) {
    const Caller c = callerOf(pool_, perToken_, req);
    if (!c.player) {
        refuse(res, c.status, c.reason);
        return;
    }
    const std::string seed = req.param("seed");
    // Nineteen digits reach 9999999999999999999, which still fits an unsigned 64-bit number;
    // twenty could overflow stoull.
    if (!digitsOnly(seed, 19)) {
        refuse(res, 400, "send ?seed=SEED");
        return;
    }
    const std::optional<Run> run =
        pool_.with([&](Database& db) { return runBySeed(db, c.player->id, std::stoull(seed)); });
    if (!run) {
        refuse(res, 404, "no run of yours has this seed");
        return;
    }
    reply(res, 200, json{{"run", run->id}, {"seed", run->seed}});
}

void BoardServer::receiveReplay(const HttpRequest& req, HttpResponse& res) {
    const Caller c = callerOf(pool_, perToken_, req);
    if (!c.player) {
        refuse(res, c.status, c.reason);
        return;
    }
    const std::string score = req.param("score");
    const std::string state = req.param("state");
    // The parameters are checked before the store is asked about the run, and six digits let stoi
    // convert the score.
    if (!digitsOnly(score, 6) || !lowerHex(state, 16)) {
        refuse(res, 400, "send the end the game claims: ?score=S&state=HASH (16 hexadecimal digits)");
        return;
    }
    if (req.body.empty()) {
        refuse(res, 400, "the body is the replay's bytes");
        return;
    }
    const std::int64_t runId = std::stoll(req.matches[1]);
    // Finding the run, checking its owner and adding the submission share one connection. The
    // lambda reports its own refusals as RunTaken with a negative submission: -1 for an unknown
    // run, -2 for another player's.
    const Intake intake = pool_.with([&](Database& db) -> Intake {
        const std::optional<Run> run = runById(db, runId);
        if (!run) return {Intake::Outcome::RunTaken, -1};
        if (run->playerId != c.player->id) return {Intake::Outcome::RunTaken, -2};
        return addSubmission(db, *run, sha256Hex(req.body), req.body, Claim{std::stoi(score), state}, nowMs());
    });
    switch (intake.outcome) {
        // A new submission wakes one worker of this server and then shares the reply of a repeated
        // one, so a client that lost the answer can send the same replay again and get its
        // submission number.
        case Intake::Outcome::Queued: queueChanged_.notify_one(); [[fallthrough]];
        case Intake::Outcome::SameAsBefore:
            reply(res, 202, json{{"submission", intake.submission}, {"state", "queued"}});
            return;
        case Intake::Outcome::RunTaken:
            // The submission field tells the three refusals apart: -1 gives 404, -2 gives 403 and
            // 0 gives 409.
            if (intake.submission == -1) refuse(res, 404, "no such run");
            if (intake.submission == -2) refuse(res, 403, "the run is another player's");
            if (intake.submission == 0) refuse(res, 409, "the run has its replay already");
            return;
        case Intake::Outcome::SentUnderAnotherRun: refuse(res, 409, "this replay was sent under another run"); return;
    }
}

void BoardServer::showSubmission(const HttpRequest& req, HttpResponse& res) {
    const std::int64_t id = std::stoll(req.matches[1]);
    const std::optional<SubmissionState> s = pool_.with([&](Database& db) { return submissionById(db, id); });
    if (!s) {
        refuse(res, 404, "no such submission");
        return;
    }
    // Verified games add score and rank, refused ones a reason. In other states the body has just
    // these two fields, and the client has to ask again.
    json body{{"submission", id}, {"state", s->state}};
    if (s->state == "verified") {
        body["score"] = s->score;
        body["rank"] = s->rank;
        body["of"] = s->ranked;
        body["best"] = s->best;
    } else if (s->state == "refused") {
        body["reason"] = s->reason;
    }
    reply(res, 200, body);
}

void BoardServer::showBoard(const HttpRequest& req, HttpResponse& res) {
    const std::string limitText = req.hasParam("limit") ? req.param("limit") : "20";
    const std::string afterText = req.hasParam("after") ? req.param("after") : "0";
    // The digit tests come first and short-circuit, so stoi sees only one to three digits. A limit
    // of 0 or 101 passes them and is caught by the range test.
    if (!digitsOnly(limitText, 3) || !digitsOnly(afterText, 12) || std::stoi(limitText) < 1 ||
        std::stoi(limitText) > 100) {
        refuse(res, 400, "limit is 1 to 100, after a rank (0 for the top)");
        return;
    }
    std::int64_t ranked = 0;
    const std::vector<BoardRow> rows = pool_.with([&](Database& db) {
        // The total is read in the same call as the rows, over one connection, and leaves the
        // lambda through the captured variable.
        ranked = rankedPlayers(db);
        return boardPage(db, std::stoll(limitText), std::stoll(afterText));
    });
    // Starts as an explicit array so that an empty board is sent as [] and not as null.
    json list = json::array();
    for (const BoardRow& row : rows) {
        // A list made up of string-and-value pairs becomes a JSON object, so each push adds one
        // object to the array.
        list.push_back({{"rank", row.rank},
                        {"name", row.name},
                        {"score", row.score},
                        {"date", isoTime(row.achievedMs)},
                        {"replay", row.sha256},
                        {"state", row.state}});
    }
    reply(res, 200, json{{"rows", list}, {"of", ranked}});
}

namespace {

// Shared by showPlayer and showMe. A player without a ranked game gets name and of alone, so
// clients must expect the other fields to be absent.
json standingJson(const PlayerStanding& standing) {
    json body{{"name", standing.name}, {"of", standing.ranked}};
    if (standing.best) {
        body["rank"] = standing.best->rank;
        body["score"] = standing.best->score;
        body["date"] = isoTime(standing.best->achievedMs);
        body["replay"] = standing.best->sha256;
        body["state"] = standing.best->state;
    }
    return body;
}

}  // namespace

void BoardServer::showPlayer(const HttpRequest& req, HttpResponse& res) {
    // Goes through the same playerName as joining does, so the lookup uses the key that was stored
    // then. A name that breaks the rules cannot have joined, hence 404 and not 400.
    const PlayerName name = playerName(req.matches[1]);
    if (!name.problem.empty()) {
        refuse(res, 404, "no such player");
        return;
    }
    const std::optional<PlayerStanding> standing =
        pool_.with([&](Database& db) { return playerStanding(db, name.key); });
    if (!standing) {
        refuse(res, 404, "no such player");
        return;
    }
    reply(res, 200, standingJson(*standing));
}

// The caller's own standing, by their token: who "you" are is never a name.
void BoardServer::showMe(const HttpRequest& req, HttpResponse& res) {
    const Caller c = callerOf(pool_, perToken_, req);
    if (!c.player) {
        refuse(res, c.status, c.reason);
        return;
    }
    const std::optional<PlayerStanding> standing =
        pool_.with([&](Database& db) { return playerStandingById(db, c.player->id); });
    // The token was known a moment ago, but the standing is a second query and may find nobody;
    // the answer is then the one for an unknown token.
    if (!standing) {
        refuse(res, 401, "the board does not know this token");
        return;
    }
    reply(res, 200, standingJson(*standing));
}

void BoardServer::serveReplay(const HttpRequest& req, HttpResponse& res) {
    const std::string sha = req.matches[1];
    // An ETag is a quoted string; the route lets through 64 lowercase hexadecimal digits, so
    // nothing in it needs escaping.
    const std::string etag = "\"" + sha + "\"";
    // Looked up before the If-None-Match test, so a replay that is not ranked gets 404 even when
    // the client already has a copy.
    const std::optional<std::string> bytes = pool_.with([&](Database& db) { return rankedReplay(db, sha); });
    if (!bytes) {
        refuse(res, 404, "no ranked game has this replay");
        return;
    }
    // The bytes are named by their digest: they never change.
    res.headers.emplace_back("ETag", etag);
    // 31536000 seconds are 365 days; immutable tells caches not to ask again within that time.
    res.headers.emplace_back("Cache-Control", "public, max-age=31536000, immutable");
    // The header must equal the tag exactly. A list of tags or a weak tag does not match and gets
    // the full bytes, which is still a correct answer.
    if (req.header("if-none-match") == etag) {
        res.status = 304;
        return;
    }
    res.body = *bytes;
    res.contentType = "application/octet-stream";
}

void BoardServer::showHealth(const HttpRequest& /*req*/, HttpResponse& res) {
    // The count makes this a check of the store as well: when the store fails, the exception takes
    // the place of the ok reply.
    const std::int64_t queued = pool_.with([](Database& db) { return queuedCount(db); });
    reply(res, 200,
          json{{"status", "ok"},
               {"queued", queued},
               {"version", settings_.rules.version},
               {"rules", hashText(settings_.rules.fingerprint)}});
}
