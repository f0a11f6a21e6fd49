// The game's link to the world's board against the real server: a ranked game ranked and its
// replay fetched and checked; the server away while a game ends, then back; two games sharing
// the queue; and servers that answer with garbage, slowly, with 100 MB, or another version,
// which change nothing but one line.
#include "online/world_link.h"
#include "online/world_board.h"
#include "files/user_files.h"
#include "online/world_queue.h"
#include "tests/online/player_folder.h"
#include "tests/server/board_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <functional>

namespace {

using json = nlohmann::json;

// Waits on what the link reports, never on a guessed time; the limit only ends a stuck test.
bool eventually(const std::function<bool()>& holds, double seconds = 60.0) {
    // The steady clock keeps the limit true even if the system's time is set while a test waits.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        // holds is called over and over and must bear that, but never again once it has been true.
        // runOf relies on this, since its condition takes the run out of the link.
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look after the limit, for a condition that came true during the final sleep.
    return holds();
}

// How many times the server's log shows the request.
int loggedRequests(const std::string& log, const std::string& request) {
    int count = 0;
    // A plain search for text. Callers pass the path up to its /replay ending, so that run 1 is
    // not also counted in the lines of run 11.
    for (std::size_t at = log.find(request); at != std::string::npos; at = log.find(request, at + 1)) ++count;
    return count;
}

class WorldLinkTest : public PlayerFolderTest {
protected:
    WorldSetup setup(const std::string& url, const std::string& name = "Ann") const {
        // Static, so the world is loaded once for all the tests, and checkReplay below can use it
        // without a capture, however long the link keeps that function.
        static const RulesWorld world = dataRulesWorld();
        WorldSetup made;
        made.url = url;
        made.name = name;
        made.nameChosen = true;  // as in Settings -> Online
        made.version = vortballVersion;
        made.rules = hashText(rulesFingerprint(world));
        made.queueFolder = (folder_ / "queue").string();
        made.cacheFolder = (folder_ / "cache").string();
        // Short times keep the tests quick: an answer is given up after two seconds, and the tries
        // after a failure start 0.2 seconds apart and grow to no more than half a second.
        made.timeoutSeconds = 2.0;
        made.retrySeconds = 0.2;
        made.longestRetrySeconds = 0.5;
        // Gives an empty text for a replay that holds, otherwise the reason, which the link shows
        // after "the replay was refused". The bytes must decode, and then playing them must end
        // with both the score and the state hash that the board gave.
        made.checkReplay = [](const std::string& bytes, int score, const std::string& state) -> std::string {
            const ReplayReading decoded = decodeReplay(bytes);
            if (!decoded.replay) return decoded.problem;
            const ReplayVerdict verdict = checkReplay(world, *decoded.replay);
            if (verdict.score != score || hashText(verdict.stateHash) != state) {
                return "it ends with score " + std::to_string(verdict.score) + ", not the board's " +
                       std::to_string(score);
            }
            return "";
        };
        return made;
    }
    static std::string url(int port) { return "http://127.0.0.1:" + std::to_string(port); }

    // The link's run in hand, once it has one.
    static WorldRun runOf(WorldLink& link) {
        // The run is kept out here because takeRun hands it over inside the condition. Without a
        // run in time the test is marked failed but goes on with an empty WorldRun, as ASSERT
        // cannot be used in a function that returns a value.
        std::optional<WorldRun> run;
        EXPECT_TRUE(eventually([&] { return (run = link.takeRun()).has_value(); })) << link.status();
        return run.value_or(WorldRun{});
    }
    void submit(WorldLink& link, const WorldRun& run) const {
        // The game is played under the seed that came with the run, so its score, state and bytes
        // agree with one another and with what the board works out from the replay.
        const PlayedGame game = playedUnder(run.seed);
        link.submit(run.run, game.score, game.state, game.bytes);
    }
    static bool decided(const WorldLink& link, std::int64_t run) {
        // Only these two states are final. Checking and Waiting can each still give way to the
        // other, as when the server goes away and comes back.
        const WorldVerdict::State state = link.verdict(run).state;
        return state == WorldVerdict::State::Ranked || state == WorldVerdict::State::Refused;
    }

    // The store belongs to the test and not to a server process, so a second BoardProcess opened
    // on it finds the players and runs of the first.
    TestStore store_{StoreKind::Sqlite};
};

TEST_F(WorldLinkTest, ARankedGameIsRankedShownOnTheBoardAndItsReplayCheckedHere) {
    BoardProcess server(store_.url());
    ASSERT_NE(server.port(), 0) << server.log();
    WorldLink link(setup(url(server.port())));
    const WorldRun run = runOf(link);
    EXPECT_EQ(link.status(), "World: playing as Ann on 127.0.0.1:" + std::to_string(server.port()));
    submit(link, run);
    EXPECT_EQ(link.verdict(run.run).line, "World: checking\u2026");
    ASSERT_TRUE(eventually([&] { return decided(link, run.run); })) << link.verdict(run.run).line;
    const WorldVerdict verdict = link.verdict(run.run);
    EXPECT_EQ(verdict.line, "World rank 1 of 1");
    EXPECT_TRUE(verdict.worldBest);
    // Looked at without a wait, straight after the final verdict, so the link has to take the game
    // out of the queue before it shows that verdict.
    EXPECT_TRUE(queuedGames(link.setup().queueFolder).empty()) << "answered for: out of the queue";

    link.askAroundMine();
    // Not loading is not enough by itself, as it may also be so before the asking has begun; rows
    // show that an answer has come.
    ASSERT_TRUE(eventually([&] { return !link.board().loading && !link.board().rows.empty(); }));
    const WorldBoardView board = link.board();
    ASSERT_TRUE(board.mine);
    EXPECT_EQ(board.rows[0].name, "Ann");
    EXPECT_TRUE(board.rows[0].mine);
    EXPECT_EQ(board.of, 1);

    // Fetched, checked against the board's score and state, and kept in the cache.
    link.fetchReplay(board.rows[0]);
    ASSERT_TRUE(eventually([&] { return link.replay().state != WorldReplay::State::Loading; }));
    EXPECT_EQ(link.replay().state, WorldReplay::State::Ready) << link.replay().problem;
    EXPECT_EQ(link.replay().replay, playedUnder(run.seed).bytes);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "cache" / (board.rows[0].replay + ".vbreplay")));

    // A row whose score is not what its replay plays to is refused with the reason.
    WorldRow lying = board.rows[0];
    // Only the score is changed; the state still fits the replay. A game that ended with 3 would
    // be refused as ending with score 3, not the board's 8.
    lying.score += 5;
    // The first fetch left this replay in the cache. With the folder gone, the bytes have to come
    // from the board again.
    std::filesystem::remove_all(folder_ / "cache");
    link.fetchReplay(lying);
    // The state was Ready from the fetch before, so this wait means something only if fetchReplay
    // sets Loading before it returns.
    ASSERT_TRUE(eventually([&] { return link.replay().state != WorldReplay::State::Loading; }));
    EXPECT_EQ(link.replay().state, WorldReplay::State::Refused);
    EXPECT_NE(link.replay().problem.find("World: the replay was refused: it ends with score"), std::string::npos)
        << link.replay().problem;
}

TEST_F(WorldLinkTest, AGameEndingWhileTheServerIsAwayWaitsInTheQueueAndIsRankedOnceItIsBack) {
    // Held by pointer so that the process can be stopped halfway through the test, while its port
    // is remembered for the one that follows.
    auto server = std::make_unique<BoardProcess>(store_.url());
    const int port = server->port();
    ASSERT_NE(port, 0);
    WorldLink link(setup(url(port)));
    const WorldRun run = runOf(link);
    // The run is in hand by now, so the board knows it and will accept its replay later. Stopped
    // any earlier, there might be no run to play.
    server.reset();  // stopped mid-game

    // Every line the game-over screen shows is said on the console too, once.
    testing::internal::CaptureStdout();
    submit(link, run);
    ASSERT_TRUE(eventually([&] { return link.verdict(run.run).state == WorldVerdict::State::Waiting; }));
    EXPECT_EQ(link.verdict(run.run).line, "World: not sent yet (no connection); it will be");
    EXPECT_EQ(queuedGames(link.setup().queueFolder).size(), 1u);

    // Back on the same address with the same board: the queue goes at the next try.
    BoardProcess back(store_.url(), {"--listen", "127.0.0.1:" + std::to_string(port)});
    ASSERT_EQ(back.port(), port) << back.log();
    ASSERT_TRUE(eventually([&] { return decided(link, run.run); })) << link.verdict(run.run).line;
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(link.verdict(run.run).line, "World rank 1 of 1");
    EXPECT_TRUE(queuedGames(link.setup().queueFolder).empty());
    // This log is the second process's alone, the only one that was up after the game ended.
    EXPECT_EQ(loggedRequests(back.log(), "/v1/runs/" + std::to_string(run.run) + "/replay"), 1) << "sent once";
    // The board's trouble is said once too, whenever the link first met it.
    const std::string trouble = "World: the board is not answering (down?)\n";
    std::string verdicts = console;
    // The link may meet the trouble before the capture began or after, so the line may be missing
    // or there once. Only the first is removed: a second would stay in the text and fail the
    // comparison below.
    if (verdicts.find(trouble) != std::string::npos) verdicts.erase(verdicts.find(trouble), trouble.size());
    // Checking is said twice, at the submit and again when the queued game is sent. The console
    // adds the world best to the rank, which the verdict's own line leaves out.
    EXPECT_EQ(verdicts,
              "World: checking\u2026\n"
              "World: not sent yet (no connection); it will be\n"
              "World: checking\u2026\n"
              "World rank 1 of 1 (NEW WORLD BEST!)\n");
}

TEST_F(WorldLinkTest, TwoGamesSharingTheQueueSendEachGameOnce) {
    BoardProcess server(store_.url());
    ASSERT_NE(server.port(), 0);
    // The same player in two games at once (one token file, one queue folder).
    WorldLink first(setup(url(server.port())));
    // Taking a run before the second link is made means that the first has joined and its token is
    // on file, so the second plays as the same Ann. Made at once, both might try to join, and one
    // would find the name taken.
    const WorldRun one = runOf(first);
    WorldLink second(setup(url(server.port())));
    const WorldRun two = runOf(second);
    const WorldRun three = runOf(first);
    submit(first, one);
    submit(second, two);
    submit(first, three);
    // Either link may claim a file from the shared queue, but each verdict is asked of the link
    // its game was submitted to. The wait covers the whole queue too, as it holds all three games.
    for (const auto& sent :
         {std::make_pair(&first, one.run), std::make_pair(&second, two.run), std::make_pair(&first, three.run)}) {
        const WorldLink& link = *sent.first;
        const std::int64_t run = sent.second;
        ASSERT_TRUE(eventually([&] { return queuedGames(link.setup().queueFolder).empty() && decided(link, run); }))
            << link.verdict(run).line;
        EXPECT_EQ(link.verdict(run).state, WorldVerdict::State::Ranked);
    }
    // A game sent by both links would show here as 2, even though its verdict looked right.
    for (std::int64_t run : {one.run, two.run, three.run}) {
        EXPECT_EQ(loggedRequests(server.log(), "/v1/runs/" + std::to_string(run) + "/replay"), 1) << run;
    }
}

TEST_F(WorldLinkTest, ANameTakenOnTheBoardSaysSoMarksNoRowAndTheTokenStaysThePlayersOwn) {
    BoardProcess server(store_.url());
    ASSERT_NE(server.port(), 0);
    {
        // The link lives only in this block. The settings' folder is changed below for the whole
        // process, and Ann's link must be gone by then so that it cannot read or write the other
        // player's token file.
        WorldLink ann(setup(url(server.port())));
        const WorldRun run = runOf(ann);
        submit(ann, run);
        ASSERT_TRUE(eventually([&] { return decided(ann, run.run); })) << ann.verdict(run.run).line;
    }
    const std::string tokens = (folder_ / "config" / "vortball" / "online.token").string();
    struct stat info {};
    ASSERT_EQ(stat(tokens.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Another machine's player (another token file) chose the same name in other letters' case.
    setenv("XDG_CONFIG_HOME", (folder_ / "other").c_str(), 1);
    WorldLink other(setup(url(server.port()), "ANN"));
    ASSERT_TRUE(eventually([&] { return !other.status().empty(); })) << other.status();
    EXPECT_EQ(other.status(), "World: the name \"ANN\" is taken; choose another in Settings");
    EXPECT_EQ(other.trouble(), WorldTrouble::NameTaken);
    EXPECT_FALSE(other.takeRun());
    // Ann's row is on the board, and it is not this player's: they have not joined.
    other.askAroundMine();
    ASSERT_TRUE(eventually([&] { return other.board().page > 0; }));
    const WorldBoardView board = other.board();
    ASSERT_EQ(board.rows.size(), 1u);
    EXPECT_EQ(board.rows[0].name, "Ann");
    EXPECT_FALSE(board.rows[0].mine);
    // A row with the same letters is not enough to count as this player's: without a token there
    // is no place of their own, though the board can still be read.
    EXPECT_FALSE(board.mine);
    EXPECT_EQ(board.of, 1);
    // The board's log never shows a token.
    const FileRead kept = readFileWithin(tokens, 4096);
    // The file's first 64 characters are the token itself, without the board and name that follow
    // it. Were the file empty, the search for an empty text would give 0 and not npos, so the test
    // would fail and not pass by accident.
    EXPECT_EQ(server.log().find(kept.bytes.substr(0, 64)), std::string::npos);
}

// Whichever way the game goes online, a taken name comes to the same: a chosen one is refused, a
// name made from the user's takes the next free one.
TEST_F(WorldLinkTest, ANameIsChosenAlikeByTheLinkAndByARankedStart) {
    BoardProcess server(store_.url());
    ASSERT_NE(server.port(), 0);
    const BoardClient board(url(server.port()));
    ASSERT_EQ(joinBoardAs(board, "Bea", true).problem, "");
    struct Case {
        const char* how;
        bool chosen;
        const char* joinedAs;  // empty: refused
    };
    // The order matters, as all four cases share one board. BEA is taken by Bea whatever the case
    // of its letters, the refused ones claim no name, and the third case takes BEA 2, so the
    // fourth has to go on to BEA 3.
    const Case cases[] = {{"the link", true, ""},
                          {"a ranked start", true, ""},
                          {"the link", false, "BEA 2"},
                          {"a ranked start", false, "BEA 3"}};
    int machine = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.chosen ? ", chosen" : ", made from the user's name"));
        // Each case gets a settings' folder of its own. With a shared one, the token kept by one
        // case would let the next play under that name without joining at all.
        setenv("XDG_CONFIG_HOME", (folder_ / ("machine" + std::to_string(++machine))).c_str(), 1);
        const std::string host = "127.0.0.1:" + std::to_string(server.port());
        std::string status;
        // The text is both the label in a failure and what picks the way in: an entry worded
        // differently would run as a ranked start.
        if (std::string(c.how) == "the link") {
            WorldSetup made = setup(url(server.port()), "BEA");
            made.nameChosen = c.chosen;
            WorldLink link(made);
            ASSERT_TRUE(eventually([&] { return !link.status().empty(); }));
            status = link.status();
        } else {
            std::string problem;
            const WorldGame game = prepareRankedGame(url(server.port()), "BEA", c.chosen, problem);
            const std::optional<KeptToken> kept = keptTokenFor(url(server.port()));
            // A ranked start has no status line, so one is put together here in the link's words.
            // The name is read from the kept token, which also shows that the token was saved for
            // this board.
            status = problem.empty() && kept ? "World: playing as " + kept->name + " on " + host : "World: " + problem;
            EXPECT_EQ(game.run > 0, problem.empty());
        }
        // The first character of joinedAs decides: an empty text begins with its closing zero, so
        // the refusal is expected.
        EXPECT_EQ(status, *c.joinedAs ? "World: playing as " + std::string(c.joinedAs) + " on " + host
                                      : std::string("World: the name \"BEA\" is taken; choose another in Settings"));
    }
}

// A server that is not a good board: each answer as the test makes it.
class BadServer {
public:
    explicit BadServer(const std::function<void(const httplib::Request&, httplib::Response&)>& answer) {
        server_.set_payload_max_length(1 << 20);
        server_.Get(".*", answer);
        server_.Post(".*", answer);
        // The port is bound before the thread starts, so port() is right as soon as the
        // constructor returns and no test has to wait for it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~BadServer() {
        // listen_after_bind returns only once the server is stopped, so a join placed first would
        // wait for ever.
        server_.stop();
        thread_.join();
    }
    // The thread holds a pointer to this object, so a copy or a move would leave it serving the
    // wrong one.
    BadServer(const BadServer&) = delete;
    BadServer& operator=(const BadServer&) = delete;
    int port() const { return port_; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(WorldLinkTest, AServerAnsweringBadlyChangesNothingButOneLine) {
    static const RulesWorld world = dataRulesWorld();
    // What a good board of this very version and these rules would say. The full board needs it to
    // get past the version check, so that its 507 meets the joining.
    const std::string health =
        json{{"status", "ok"}, {"version", vortballVersion}, {"rules", hashText(rulesFingerprint(world))}}.dump();
    // 100 times 2^20 bytes, 104857600, against the link's limit of 65536. Made once out here, it
    // outlives each server that refers to it.
    const std::string hundredMegabytes(100u << 20, 'x');
    // Atomic because the server's threads read it while the test's thread sets it.
    std::atomic<bool> released{false};
    struct Case {
        const char* what;
        std::function<void(const httplib::Request&, httplib::Response&)> answer;
        const char* line;
    };
    const Case cases[] = {
        {"garbage",
         [](const httplib::Request&, httplib::Response& res) { res.set_content("\x7f\x45garbage{", "text/plain"); },
         "World: the board's answer made no sense"},
        {"slowly",
         [&](const httplib::Request&, httplib::Response& res) {
             // Up to 200 naps of 25 ms, five seconds in all, well past the link's limit of two.
             // Setting released cuts it short once the test has seen its line.
             for (int i = 0; i < 200 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
             res.set_content("{}", "application/json");
         },
         "World: the board did not answer in time"},
        {"100 MB",
         [&](const httplib::Request&, httplib::Response& res) {
             res.set_content(hundredMegabytes, "application/json");
         },
         "World: the board's answer was larger than 65536 bytes"},
        {"another version",
         [](const httplib::Request&, httplib::Response& res) {
             res.set_content(R"({"status":"ok","version":"0.9.0","rules":"0000000000000000"})", "application/json");
         },
         nullptr},
        {"a full board",
         [&](const httplib::Request& req, httplib::Response& res) {
             // Health is answered well and everything else with 507, so the trouble comes from the
             // joining and not from the first greeting.
             if (req.path == "/healthz") {
                 res.set_content(health, "application/json");
             } else {
                 res.status = 507;
                 res.set_content(R"({"reason":"it takes no new players"})", "application/json");
             }
         },
         "World: the board is full: it takes no new players"},
    };
    for (const Case& c : cases) {
        released = false;
        BadServer bad(c.answer);
        {
            WorldLink link(setup(url(bad.port())));
            // The version's line holds this build's own version, so it is put together here; a
            // null line in the table asks for it.
            const std::string expected =
                c.line ? c.line : "World: the board plays version 0.9.0; this game is " + std::string(vortballVersion);
            ASSERT_TRUE(eventually([&] { return link.status() == expected; }, 30.0)) << c.what << ": " << link.status();
            // A game ends meanwhile: it waits in the queue, and the frame's calls answer at once.
            link.submit(7, 3, "0123456789abcdef", playedUnder(1).bytes);
            EXPECT_FALSE(link.takeRun()) << c.what;
            EXPECT_EQ(queuedGames(link.setup().queueFolder).size(), 1u) << c.what << ": nothing lost";
            // Set before the link and then the server are taken down, so that a handler still
            // napping ends soon and does not hold up the stop.
            released = true;
        }
        // The next case expects exactly one queued game and would otherwise find this one as well.
        // The link is gone by now, so nothing is still using the folder.
        std::filesystem::remove_all(folder_ / "queue");
    }
}

}  // namespace
