// The real vortball-server against real clients, on each store: a player's game goes from a run
// to a rank; every hostile request of the table is answered, nothing of it is ranked, and the
// server still answers; SIGTERM stops it cleanly; a checker killed mid-game, a server killed
// mid-check and (PostgreSQL) a store stopped mid-load lose nothing and rank nothing twice.
#include "server/player_names.h"
#include "server/verification.h"
#include "tests/server/board_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <thread>

using json = nlohmann::json;

namespace {

// No answer gives a null value, and a body that is not JSON a discarded one, instead of an
// exception. Calling value() on either throws, so the callers expect an object by then.
json body(const httplib::Result& r) {
    return r ? json::parse(r->body, nullptr, false) : json();
}

// A player of the board: their name, token and client.
struct Client {
    // Not fixed for a player's life: the token belongs to the store, so a test may point the same
    // player at another server on that store.
    int port = 0;
    std::string token;

    httplib::Headers auth() const { return {{"Authorization", "Bearer " + token}}; }
    // A new client for each request, so no connection is carried over from a server that has since
    // been stopped or killed.
    httplib::Client http() const {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(30, 0);
        return c;
    }
    // A run: its id and seed.
    std::pair<std::int64_t, std::uint64_t> run() const {
        const httplib::Result r = http().Post("/v1/runs", auth(), "", "application/json");
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // this method has one to give.
        EXPECT_TRUE(r && r->status == 201) << (r ? r->body : "no answer");
        const json j = body(r);
        return {j.value("run", std::int64_t{0}), j.value("seed", std::uint64_t{0})};
    }
    // Hands in a game for a run: the replay is the body, and the score and state it is claimed to
    // end with go in the query. The answer only says whether the game was taken; the verdict is
    // read with decided().
    httplib::Result send(std::int64_t run, const std::string& bytes, int score, const std::string& state) const {
        return http().Post(
            "/v1/runs/" + std::to_string(run) + "/replay?score=" + std::to_string(score) + "&state=" + state, auth(),
            bytes, "application/octet-stream");
    }
};

// Registers the name and keeps the token from the answer, which auth() then sends with the
// player's requests. A refused name fails the expectation here.
Client join(int port, const std::string& name) {
    httplib::Client c("127.0.0.1", port);
    const httplib::Result r = c.Post("/v1/players", json{{"name", name}}.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 201) << (r ? r->body : "no answer");
    return Client{port, body(r).value("token", std::string())};
}

// The submission's state once a worker has decided it.
json decided(const Client& client, std::int64_t submission, double seconds = 60.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    json state;
    // Asks every 50 ms until the state is no longer "queued". When the time runs out the last
    // state seen is returned, so the caller's own expectation fails and shows it.
    while (std::chrono::steady_clock::now() < until) {
        state = body(client.http().Get("/v1/submissions/" + std::to_string(submission)));
        if (state.value("state", "") != "queued") return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return state;
}

// Bytes sent as they are, for requests no well-behaved client makes; the answer's status line.
std::string rawRequest(int port, const std::string& request) {
    // A plain socket, because httplib's client frames its requests itself and would not send a
    // false length or half a body.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // Some of these requests promise bytes that never come. If the server waited for them, recv
    // would give up after 10 seconds and the test would fail instead of hanging.
    timeval timeout{10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        // The server may answer and close before it has read everything; without MSG_NOSIGNAL,
        // writing to that closed socket could end the whole test program with SIGPIPE.
        send(s, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        const ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n > 0) answer.assign(buffer, static_cast<std::size_t>(n));
    }
    close(s);
    // Without a line end, find gives npos and the whole text is returned; without an answer the
    // result is empty.
    return answer.substr(0, answer.find("\r\n"));
}

// Gives each test a new store of the kind it is run for. A test's BoardProcess is a local of its
// body, so the server has stopped before the store under it is removed.
class BoardServer : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        store_ = std::make_unique<TestStore>(GetParam());
        // A skip in SetUp keeps GoogleTest from running the test's body, so the tests below may
        // take store_ to have a URL.
        SKIP_WITHOUT_STORE(*store_);
    }
    std::unique_ptr<TestStore> store_;
};

TEST_P(BoardServer, AGamePlayedForARunIsCheckedRankedAndItsReplayServed) {
    BoardProcess server(store_->url(), {"--workers", "2"});
    // The port stays 0 when the server never said it was listening; its log then tells why.
    ASSERT_GT(server.port(), 0) << server.log();
    const Client ann = join(server.port(), "Ann");
    const auto [run, seed] = ann.run();
    // The game has to be played under the seed the run was given, since a replay with any other
    // seed is refused.
    const PlayedGame game = playedUnder(seed);
    const httplib::Result sent = ann.send(run, game.bytes, game.score, game.state);
    ASSERT_TRUE(sent);
    // 202 says the game was taken, not that it is right: a worker checks it afterwards, and
    // decided() waits for that.
    EXPECT_EQ(sent->status, 202) << sent->body;
    const std::int64_t submission = body(sent).value("submission", std::int64_t{0});
    const json verdict = decided(ann, submission);
    EXPECT_EQ(verdict.value("state", ""), "verified") << verdict.dump();
    EXPECT_EQ(verdict.value("score", -1), game.score);
    // First of one, because the store was made for this test and holds no other game.
    EXPECT_EQ(verdict.value("rank", 0), 1);
    EXPECT_EQ(verdict.value("of", 0), 1);

    const json board = body(ann.http().Get("/v1/board?limit=10"));
    ASSERT_EQ(board["rows"].size(), 1u) << board.dump();
    EXPECT_EQ(board["rows"][0]["name"], "Ann");
    const json standing = body(ann.http().Get("/v1/players/ann"));  // found regardless of case
    EXPECT_EQ(standing.value("rank", 0), 1) << standing.dump();
    const std::string sha = board["rows"][0]["replay"];
    const httplib::Result replay = ann.http().Get("/v1/replays/" + sha);
    ASSERT_TRUE(replay);
    // The bytes served are those sent, not a new encoding, so whoever fetches them can check the
    // same replay.
    EXPECT_EQ(replay->body, game.bytes);
    EXPECT_EQ(replay->get_header_value("ETag"), "\"" + sha + "\"");
    // The replay's digest serves as its ETag, so a client that already holds these bytes gets 304
    // and no second copy.
    const httplib::Result unchanged = ann.http().Get("/v1/replays/" + sha, {{"If-None-Match", "\"" + sha + "\""}});
    EXPECT_EQ(unchanged->status, 304);
    EXPECT_EQ(body(ann.http().Get("/healthz")).value("queued", -1), 0);

    // One log line a request, and never a token.
    EXPECT_NE(server.log().find("POST /v1/runs/" + std::to_string(run) + "/replay 202"), std::string::npos);
    EXPECT_EQ(server.log().find(ann.token), std::string::npos);
    // stop() comes before the last look at the log, because the line saying the server stopped is
    // written only on its way out.
    EXPECT_EQ(server.stop(), 0) << "SIGTERM stops it cleanly";
    EXPECT_NE(server.log().find("vortball-server: stopped"), std::string::npos);
}

// Each hostile request: its answer, nothing ranked, the server still answering.
TEST_P(BoardServer, HostileRequestsAreAnsweredAndNothingOfThemIsRanked) {
    // The rate is high enough for the rows of the table that send a few requests each, yet low
    // enough for the last row to go over it.
    BoardProcess server(store_->url(), {"--workers", "2", "--token-rate", "50"});
    ASSERT_GT(server.port(), 0) << server.log();
    const int port = server.port();
    const Client mallory = join(port, "Mallory");
    const Client victim = join(port, "Victim");
    const Client honest = join(port, "Honest");  // whose honest games the table sends first

    // The victim's real game, ranked: the one game that may be on the board at the end.
    const auto [victimRun, victimSeed] = victim.run();
    const PlayedGame victims = playedUnder(victimSeed, "misses.vbreplay");
    const std::int64_t ranked =
        body(victim.send(victimRun, victims.bytes, victims.score, victims.state)).value("submission", std::int64_t{0});
    ASSERT_EQ(decided(victim, ranked).value("state", ""), "verified");

    struct Refused {
        const char* name;
        std::function<httplib::Result(std::int64_t run, std::uint64_t seed)> send;
        // Only the beginning is compared, because some reasons go on with values that differ from
        // run to run, such as a score or a fingerprint.
        const char* reason;  // the verdict's reason starts so
    };
    // Encodes the changed replay again, so the file is whole and the refusal is for what it says.
    // The rows that damage the file itself work on the bytes instead.
    const auto replayWith = [](std::uint64_t seed, const std::function<void(Replay&)>& change) {
        Replay r = *decodeReplay(playedUnder(seed).bytes).replay;
        change(r);
        return encodeReplay(r);
    };
    // All of these are taken with 202 and refused later by a worker. Where the reason is "the game
    // ended with score", the replay was played to its end and did not match the claim; the other
    // reasons are found without that.
    const Refused refused[] = {
        {"a changed score",
         [&](std::int64_t run, std::uint64_t seed) {
             const PlayedGame g = playedUnder(seed);
             return mallory.send(run, g.bytes, g.score + 1, g.state);
         },
         "the game ended with score"},
        {"a changed state",
         [&](std::int64_t run, std::uint64_t seed) {
             const PlayedGame g = playedUnder(seed);
             return mallory.send(run, g.bytes, g.score, "0000000000000000");
         },
         "the game ended with score"},
        {"a changed input step",
         [&](std::int64_t run, std::uint64_t seed) {
             const PlayedGame g = playedUnder(seed);
             // The replay stays well formed and playable, but one turned step sends the game
             // another way. The claim is still that of the unchanged game, so the two ends
             // disagree.
             const std::string bytes = replayWith(seed, [](Replay& r) { r.steps[500].lookX += 300.0f; });
             return mallory.send(run, bytes, g.score, g.state);
         },
         "the game ended with score"},
        {"another run's seed",
         [&](std::int64_t run, std::uint64_t seed) {
             const PlayedGame g = playedUnder(seed + 1);
             return mallory.send(run, g.bytes, g.score, g.state);
         },
         "the replay was played under another run's seed"},
        {"other rules",
         [&](std::int64_t run, std::uint64_t seed) {
             const PlayedGame g = playedUnder(seed);
             // Flipping the lowest bit always gives a different fingerprint, whatever the rules'
             // own is.
             return mallory.send(run, replayWith(seed, [](Replay& r) { *r.rulesFingerprint ^= 1; }), g.score, g.state);
         },
         "the replay was played under rules"},
        {"another game version",
         [&](std::int64_t run, std::uint64_t seed) {
             const PlayedGame g = playedUnder(seed);
             return mallory.send(run, replayWith(seed, [](Replay& r) { r.gameVersion = "9.9.9"; }), g.score, g.state);
         },
         "the replay was played by version 9.9.9"},
        {"a truncated replay",
         [&](std::int64_t run, std::uint64_t seed) {
             return mallory.send(run, playedUnder(seed).bytes.substr(0, 100), 0, "0000000000000000");
         },
         "the replay is truncated"},
        {"a flipped bit",
         [&](std::int64_t run, std::uint64_t seed) {
             std::string bytes = playedUnder(seed).bytes;
             // One bit in the middle is flipped without encoding again, so the file no longer
             // agrees with itself.
             bytes[bytes.size() / 2] ^= 0x10;
             return mallory.send(run, bytes, 0, "0000000000000000");
         },
         "the replay is damaged"},
        {"random bytes",
         [&](std::int64_t run, std::uint64_t) {
             return mallory.send(run, std::string(2000, '\x5a'), 0, "0000000000000000");
         },
         "the replay is not a Vortball replay"},
        {"a billion steps claimed",
         [&](std::int64_t run, std::uint64_t seed) {
             // A run record whose count says a billion: the count is read, never believed.
             Replay r = *decodeReplay(playedUnder(seed).bytes).replay;
             // With a single step left, the count is the one byte just before the end record. It
             // is replaced by five, so the file grows by four bytes and holds no more steps than
             // before. The reason expected is only "the replay is", as more than one refusal would
             // do.
             r.steps.assign(1, StepInput{});
             std::string bytes = encodeReplay(r);
             const std::size_t end = bytes.size() - 9;  // the end record
             bytes.replace(end - 1, 1, std::string("\x80\x94\xeb\xdc\x03", 5));
             return mallory.send(run, bytes, 0, "0000000000000000");
         },
         "the replay is"},
        {"longer than a game",
         [&](std::int64_t run, std::uint64_t seed) {
             return mallory.send(run, replayWith(seed, [](Replay& r) { r.steps.resize(maxRankedSteps + 240); }), 0,
                                 "0000000000000000");
         },
         "the replay is longer than a game can be"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        // A new run for each row: a run takes one game, so a used one would be answered 409 before
        // the row's own fault was looked at.
        const auto [run, seed] = mallory.run();
        const httplib::Result sent = c.send(run, seed);
        ASSERT_TRUE(sent);
        ASSERT_EQ(sent->status, 202) << sent->body;
        const json verdict = decided(mallory, body(sent).value("submission", std::int64_t{0}));
        EXPECT_EQ(verdict.value("state", ""), "refused") << verdict.dump();
        EXPECT_EQ(verdict.value("reason", "").rfind(c.reason, 0), 0u) << verdict.dump();
    }

    struct Answered {
        const char* name;
        // Sends the row's requests and gives the HTTP status that settles it. Unlike the table
        // above, a refusal here comes with the answer itself and no verdict is waited for.
        std::function<int()> status;
        int expected;
    };
    const PlayedGame anything = playedUnder(1);
    const Answered answered[] = {
        {"a run used twice",
         [&] {
             const auto [run, seed] = honest.run();
             const PlayedGame g = playedUnder(seed);
             honest.send(run, g.bytes, g.score, g.state);
             // Another game under the same seed, since the very same bytes would count as the
             // first submission sent again, as the next row shows.
             return honest.send(run, playedUnder(seed, "misses.vbreplay").bytes, g.score, g.state)->status;
         },
         409},
        {"the same bytes twice answer the same submission",
         [&] {
             const auto [run, seed] = honest.run();
             const PlayedGame g = playedUnder(seed, "f6-resize.vbreplay");
             const json first = body(honest.send(run, g.bytes, g.score, g.state));
             const json second = body(honest.send(run, g.bytes, g.score, g.state));
             // Turns the comparison into a status to fit the table: 202 stands for the same
             // submission twice, 500 for two different ones.
             return first["submission"] == second["submission"] ? 202 : 500;
         },
         202},
        {"another player's ranked replay under a new run",
         [&] { return mallory.send(mallory.run().first, victims.bytes, victims.score, victims.state)->status; }, 409},
        {"no token", [&] { return mallory.http().Post("/v1/runs", "", "application/json")->status; }, 401},
        {"a wrong token",
         [&] {
             // As long as a real token, 64 characters, but given to nobody. The next row sends
             // text that does not even have a token's form; both must be answered alike.
             return mallory.http()
                 .Post("/v1/runs", {{"Authorization", "Bearer " + std::string(64, 'a')}}, "", "application/json")
                 ->status;
         },
         401},
        {"a token that is no token",
         [&] {
             return mallory.http()
                 .Post("/v1/runs", {{"Authorization", "Bearer ' OR 1=1 --"}}, "", "text/plain")
                 ->status;
         },
         401},
        {"another player's run",
         [&] {
             // The run is real and the replay has its seed, so the only thing wrong is who sends
             // it.
             const auto [run, seed] = victim.run();
             return mallory.send(run, playedUnder(seed).bytes, 0, "0000000000000000")->status;
         },
         403},
        {"a body over the bound by its length",
         [&] {
             // A hundred million bytes are announced and none is sent, so the refusal has to come
             // from the header alone. In "HTTP/1.1 413" the status starts at character 9 and is
             // three long, hence substr(9, 3).
             return std::stoi(rawRequest(port,
                                         "POST /v1/runs/1/replay?score=0&state=0000000000000000 HTTP/1.1\r\n"
                                         "Host: x\r\nAuthorization: Bearer " +
                                             mallory.token + "\r\nContent-Length: 100000000\r\n\r\n")
                                  .substr(9, 3));
         },
         413},
        {"a chunked body without a length",
         [&] {
             // This request and the gzip one carry no token, yet 411 and 415 are expected and not
             // 401: the form of the body is judged before the player is.
             return std::stoi(rawRequest(port,
                                         "POST /v1/runs/1/replay?score=0&state=0000000000000000 HTTP/1.1\r\n"
                                         "Host: x\r\nTransfer-Encoding: chunked\r\n\r\n10000000\r\nVBRP")
                                  .substr(9, 3));
         },
         411},
        {"a gzip-compressed body",
         [&] {
             return std::stoi(rawRequest(port,
                                         "POST /v1/runs/1/replay?score=0&state=0000000000000000 HTTP/1.1\r\n"
                                         "Host: x\r\nContent-Encoding: gzip\r\nContent-Length: 20\r\n\r\n")
                                  .substr(9, 3));
         },
         415},
        {"a name of 10 kB",
         [&] {
             return mallory.http()
                 .Post("/v1/players", json{{"name", std::string(10240, 'n')}}.dump(), "application/json")
                 ->status;
         },
         413},
        {"a name with quotes and SQL",
         [&] {
             return mallory.http()
                 .Post("/v1/players", json{{"name", "x'); DROP TABLE players;--"}}.dump(), "application/json")
                 ->status;
         },
         400},
        {"a name with control bytes",
         [&] {
             return mallory.http()
                 .Post("/v1/players", json{{"name", "bell\x07\x1b[31m"}}.dump(), "application/json")
                 ->status;
         },
         400},
        {"a name that is taken in other letters' case",
         [&] {
             // The name was registered as "Victim"; names are compared by their case-folded key,
             // so this one is taken.
             return mallory.http().Post("/v1/players", json{{"name", "VICTIM"}}.dump(), "application/json")->status;
         },
         409},
        {"a claim that is no claim",
         [&] { return mallory.send(mallory.run().first, anything.bytes, 0, "'; DROP TABLE runs; --")->status; }, 400},
        {"a thousand requests in a second from one token",
         [&] {
             int refusedByRate = 0;
             for (int i = 0; i < 1000; ++i) {
                 const httplib::Result p = mallory.http().Post("/v1/runs", mallory.auth(), "", "application/json");
                 if (p && p->status == 429) ++refusedByRate;
                 // Stops once a refusal has been seen and at least 102 requests have gone out, for
                 // the rest would show nothing new. This row stands last because it uses up
                 // Mallory's rate, which the other rows need.
                 if (refusedByRate > 0 && i > 100) break;
             }
             return refusedByRate > 0 ? 429 : 200;
         },
         429},
    };
    for (const Answered& c : answered) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status(), c.expected);
        // Asked after each row, so a server that went down is blamed on the request that did it.
        ASSERT_TRUE(mallory.http().Get("/healthz")) << "the server stopped answering";
    }

    // The board holds the honest games alone, the victim's first, and the tables are whole.
    const json board = body(mallory.http().Get("/v1/board"));
    // One row for the victim and one for Honest, though Honest sends a game in two rows of the
    // table.
    ASSERT_EQ(board["rows"].size(), 2u) << board.dump();
    for (const json& row : board["rows"]) EXPECT_NE(row["name"], "Mallory") << board.dump();
    const json standing = body(mallory.http().Get("/v1/players/mallory"));
    EXPECT_EQ(standing.value("name", ""), "Mallory");
    // The player is known, since registering was allowed, but the answer has no rank field at all.
    EXPECT_EQ(standing.count("rank"), 0u) << "nothing of Mallory's is ranked";
    EXPECT_EQ(server.stop(), 0);
}

// A checker killed from outside says nothing of the game: it is checked again and ranked once. A
// server killed mid-check leaves its game leased: another server takes it when the lease runs out.
TEST_P(BoardServer, AKilledCheckerOrServerLosesNoGameAndRanksNoneTwice) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    const std::string folder = std::filesystem::temp_directory_path() / ("vortball-slow-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // A checker that says its pid (a folder named after it: the checker may write no file), waits,
    // then checks: the test has time to kill it.
    const std::string slow = folder + "/slow-check";
    // exec puts the real checker in the shell's place under the same process id, so the pid
    // announced stays the right one to kill. The stream is a temporary and closes at the end of
    // the statement, before any server runs the script.
    std::ofstream(slow) << "#!/bin/sh\nmkdir " << folder << "/pid-$$\nsleep 3\nexec " << VORTBALL_CHECK_EXECUTABLE
                        << " \"$@\"\n";
    std::filesystem::permissions(slow, std::filesystem::perms::owner_all);
    // Returns the pid of the next checker to start and removes its folder, so a second call waits
    // for a new checker and does not find the old one. After 400 looks 25 ms apart, about 10
    // seconds, it gives 0.
    const auto waitForPid = [&] {
        for (int i = 0; i < 400; ++i) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("pid-", 0) != 0) continue;
                std::filesystem::remove(entry.path());
                return static_cast<pid_t>(std::stoi(name.substr(4)));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return pid_t{0};
    };

    // Kept outside the block because the player and the submission outlive the first server and
    // are asked about at the second.
    std::int64_t submission = 0;
    Client ann;
    {
        BoardProcess server(store_->url(), {"--workers", "1", "--checker", slow, "--lease-seconds", "3"});
        ASSERT_GT(server.port(), 0) << server.log();
        ann = join(server.port(), "Ann");
        const auto [run, seed] = ann.run();
        const PlayedGame game = playedUnder(seed);
        submission = body(ann.send(run, game.bytes, game.score, game.state)).value("submission", std::int64_t{0});
        const pid_t checker = waitForPid();
        // This has to stop the test before the kill: a pid of 0 would send SIGKILL to the test's
        // own process group.
        ASSERT_GT(checker, 0);
        kill(checker, SIGKILL);
        // Taken again at once by the worker, whose next checker the server itself dies under.
        ASSERT_GT(waitForPid(), 0);
        // No SIGTERM here, which would let the server finish in order. The block's end then calls
        // stop(), which does nothing after killNow().
        server.killNow();
    }
    // The same store but no --checker, so this server uses its usual one without the wait. It can
    // take the game only once the 3-second lease has run out.
    BoardProcess again(store_->url(), {"--workers", "1", "--lease-seconds", "3"});
    ASSERT_GT(again.port(), 0) << again.log();
    // Only the port changes; the token was given by the first server and is still good, as it is
    // looked up in the shared store.
    ann.port = again.port();
    const json verdict = decided(ann, submission, 90.0);
    EXPECT_EQ(verdict.value("state", ""), "verified") << verdict.dump() << again.log();
    const json board = body(ann.http().Get("/v1/board"));
    EXPECT_EQ(board["rows"].size(), 1u) << "ranked once";
    std::filesystem::remove_all(folder);
}

// A checker that runs over its game's processor time refuses the game for it; one that crashes
// at every game says nothing of it, and the game is tried again by a new checker, three times.
TEST_P(BoardServer, ACheckerThatRunsOverOrCrashesIsReplaced) {
    const std::string folder =
        std::filesystem::temp_directory_path() / ("vortball-bad-check-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        const char* script;  // the checker, as sh runs it; each start leaves a file
        const char* reason;
        int starts;  // checkers started, at least
    };
    // The first script sets itself a soft limit of one second of processor time and loops until it
    // is over it. The second ends itself with SIGSEGV at each start, which must not count against
    // the game until the third failure.
    const Case cases[] = {
        {"over its processor time", "ulimit -S -t 1\nwhile :; do :; done\n", "the check ran out of processor time", 1},
        {"crashing", "kill -SEGV $$\n", "the check failed 3 times; send it again", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string checker = folder + "/check";
        // mktemp -d makes a folder of a new name at each start, so the number of folders is the
        // number of checkers started. The parent is made again each time because it is removed
        // after every case.
        std::ofstream(checker) << "#!/bin/sh\nmkdir -p " << folder << "/starts\nmktemp -d " << folder
                               << "/starts/XXXXXX >/dev/null\n"
                               << c.script;
        std::filesystem::permissions(checker, std::filesystem::perms::owner_all);
        BoardProcess server(store_->url(), {"--workers", "1", "--checker", checker});
        ASSERT_GT(server.port(), 0) << server.log();
        // Both cases use one store, where a name can be registered once, so each needs a player of
        // its own.
        const Client player = join(server.port(), std::string("Player ") + (c.starts == 1 ? "one" : "two"));
        const auto [run, seed] = player.run();
        const PlayedGame game = playedUnder(seed);
        const std::int64_t submission =
            body(player.send(run, game.bytes, game.score, game.state)).value("submission", std::int64_t{0});
        const json verdict = decided(player, submission);
        EXPECT_EQ(verdict.value("state", ""), "refused") << verdict.dump();
        EXPECT_EQ(verdict.value("reason", ""), c.reason) << server.log();
        const auto starts = std::distance(std::filesystem::directory_iterator(folder + "/starts"),
                                          std::filesystem::directory_iterator());
        EXPECT_GE(starts, c.starts);
        EXPECT_EQ(server.stop(), 0);
        // Clears the count, so the starts of one case are not added to those of the next.
        std::filesystem::remove_all(folder + "/starts");
    }
    std::filesystem::remove_all(folder);
}

// Runs every BoardServer test once on each store. The store's name becomes part of the test's,
// where GoogleTest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, BoardServer, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return std::string(storeName(info.param)); });

// PostgreSQL stopped and started again while games arrive: requests meanwhile are refused as a
// store that does not answer (503), the server stays up, and every game sent is decided once the
// store is back.
TEST(BoardServerPostgres, TheStoreStoppedAndStartedAgainMidLoadLosesNothing) {
    // Declared first and so destroyed last: the server stops, then the store drops its database,
    // and only then does the cluster under them go.
    const OwnCluster cluster;
    TestStore store(StoreKind::Postgres, cluster.url());
    // Skips only when no shared cluster was started. If there is one and the test's own still has
    // no URL, something went wrong, and the assertion below fails the test.
    if (sharedClusterUrl().empty()) {
        SKIP_WITHOUT_STORE(store);
    }
    ASSERT_FALSE(store.url().empty()) << "the test's own cluster did not start";
    // A high rate, so that no request is answered 429 and a refusal during the outage can only be
    // the store's.
    BoardProcess server(store.url(), {"--workers", "2", "--token-rate", "1000"});
    ASSERT_GT(server.port(), 0) << server.log();
    const Client ann = join(server.port(), "Ann");
    std::vector<std::int64_t> accepted;
    int unavailable = 0;
    // Games 0 to 3 are sent with the store up, 4 to 7 while it is stopped and 8 to 11 after it is
    // back.
    for (int game = 0; game < 12; ++game) {
        if (game == 4) {
            ASSERT_TRUE(cluster.run("stop"));
        }
        if (game == 8) {
            ASSERT_TRUE(cluster.run("resume"));
        }
        const httplib::Result r = ann.http().Post("/v1/runs", ann.auth(), "", "application/json");
        ASSERT_TRUE(r) << "the server stopped answering";
        if (r->status == 503) {
            ++unavailable;
            continue;
        }
        ASSERT_EQ(r->status, 201) << r->body;
        const std::int64_t run = body(r).value("run", std::int64_t{0});
        const PlayedGame g = playedUnder(body(r).value("seed", std::uint64_t{0}));
        const httplib::Result sent = ann.send(run, g.bytes, g.score, g.state);
        // Only a game answered with 202 was promised a verdict; one turned away is not counted as
        // lost.
        if (sent && sent->status == 202) accepted.push_back(body(sent).value("submission", std::int64_t{0}));
    }
    // Of the four games of the outage at least three must meet a 503, and of the eight others at
    // least six must be taken, which leaves a little room around the stop and the restart.
    EXPECT_GE(unavailable, 3) << "the store was down for four games";
    EXPECT_GE(accepted.size(), 6u);
    for (std::int64_t id : accepted) {
        // Games taken just before the stop may still have been waiting for a worker then; they too
        // must end verified, not refused or left queued.
        ASSERT_EQ(decided(ann, id, 60.0).value("state", ""), "verified") << id << "\n" << server.log();
    }
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
