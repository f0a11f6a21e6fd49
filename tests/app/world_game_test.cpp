// The real game on a real board (vortball-server on SQLite, started here): a ranked game played
// to its end is checked and ranked, the game-over screen says its rank, the World tab lists it
// and racing the world's best flies its ghost; a server stopped mid-game loses nothing: the game
// plays on, its replay waits in the queue, and it is ranked once the server is back; a name that
// another player has marks none of the board's rows as this player's.
#include "online/world_queue.h"
#include "tests/server/board_fixture.h"
#include "tests/support/game_window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

class WorldGame : public GameWindowTest {
protected:
    void SetUp() override {
        home_ = std::filesystem::temp_directory_path() / ("vortball-world-" + std::to_string(getpid()));
        std::filesystem::remove_all(home_);
    }
    void TearDown() override { std::filesystem::remove_all(home_); }

    // The same player's folders for every game of a test: the token, the queue and the cache.
    std::vector<std::string> playerFolders() const {
        return {"VORTBALL_TRACE=1", "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                "XDG_DATA_HOME=" + (home_ / "data").string(), "XDG_CACHE_HOME=" + (home_ / "cache").string()};
    }
    std::filesystem::path queue() const { return home_ / "data" / "vortball" / "world-queue"; }

    void startOn(const BoardProcess& board, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {"-w",  "640",      "-h",
                                              "480", "--server", "http://127.0.0.1:" + std::to_string(board.port())};
        arguments.insert(arguments.end(), more.begin(), more.end());
        ASSERT_NO_FATAL_FAILURE(startGame(arguments, playerFolders()));
    }
    bool traced(const std::string& line, double seconds = 60.0) {
        return waitUntil([&] { return game->standardError().find(line) != std::string::npos; }, seconds);
    }
    std::string mode() const {
        const std::string err = game->standardError();
        const size_t at = err.rfind("trace mode ");
        if (at == std::string::npos) return "Playing";
        return err.substr(at + 11, err.find('\n', at) - at - 11);
    }

    std::filesystem::path home_;
    TestStore store_{StoreKind::Sqlite};
};

TEST_F(WorldGame, ARankedGameIsRankedListedOnTheWorldTabAndItsGhostRaced) {
    BoardProcess board(store_.url());
    ASSERT_NE(board.port(), 0) << board.log();
    // --ranked asks for the run before the window opens: the first game is ranked for sure.
    ASSERT_NO_FATAL_FAILURE(startOn(board, {"--ranked"}));
    ASSERT_TRUE(traced("trace ranked run ")) << game->standardError().substr(0, 2000);

    // The whole 40 seconds (slower than the clock below 4 frames a second).
    ASSERT_TRUE(waitForOutput("Game 1 over: score 0\n", 480.0)) << game->standardOutput();
    ASSERT_TRUE(waitForOutput("World rank 1 of 1", 120.0)) << game->standardOutput();
    EXPECT_TRUE(queuedGames(queue().string()).empty()) << "answered for: out of the queue";

    // Kept games (the third item), then its World tab: the one row, the player's own.
    ASSERT_EQ(xdotoolKey(window, "Down Down space"), 0);
    ASSERT_TRUE(waitUntil([&] { return mode() == "KeptGames"; }, 60.0)) << mode();
    ASSERT_EQ(xdotoolKey(window, "Right"), 0);
    ASSERT_TRUE(traced("trace world rows=1 after=0 mine=1")) << game->standardError().substr(0, 3000);
    // The focus is on racing the world's best: its replay is fetched, checked here and raced.
    ASSERT_EQ(xdotoolKey(window, "Return"), 0);
    ASSERT_TRUE(traced("trace ghost from the race")) << game->standardError().substr(0, 3000);
    ASSERT_TRUE(waitUntil([&] { return mode() == "Playing"; }, 60.0)) << mode();
    const auto cached = home_ / "cache" / "vortball" / "world-replays";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cached), std::filesystem::directory_iterator()), 1);
    endWithEscape();
}

TEST_F(WorldGame, AServerStoppedMidGameLosesNothing) {
    auto board = std::make_unique<BoardProcess>(store_.url());
    const int port = board->port();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(startOn(*board, {"--ranked"}));
    ASSERT_TRUE(traced("trace ranked run "));
    board->stop();

    // The game plays on; left early, it is kept, and its replay waits in the queue.
    ASSERT_TRUE(traced("trace frame=", 60.0));
    endWithEscape();
    EXPECT_EQ(queuedGames(queue().string()).size(), 1u) << game->standardOutput();

    // The server back on its address: the next start sends the queue, and the game is ranked.
    BoardProcess back(store_.url(), {"--listen", "127.0.0.1:" + std::to_string(port)});
    ASSERT_EQ(back.port(), port) << back.log();
    ASSERT_NO_FATAL_FAILURE(startOn(back));
    ASSERT_TRUE(waitForOutput("World rank 1 of 1", 120.0)) << game->standardOutput();
    EXPECT_TRUE(queuedGames(queue().string()).empty());
    // The board may answer before the window shows: Escape once the game has drawn a frame.
    ASSERT_TRUE(traced("trace frame="));
    endWithEscape();
}

// The player chose a name another machine's player has, whose game is on the board: the game says
// the name is taken, and its World tab lists the other's row without calling it the player's.
TEST_F(WorldGame, ANameTakenByAnotherMarksNoRowOnTheWorldTab) {
    using json = nlohmann::json;
    BoardProcess board(store_.url());
    ASSERT_NE(board.port(), 0) << board.log();
    httplib::Client http = board.client();
    const std::string token =
        json::parse(http.Post("/v1/players", R"({"name":"Taken"})", "application/json")->body).value("token", "");
    const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
    const json run = json::parse(http.Post("/v1/runs", auth, "", "application/json")->body);
    const PlayedGame played = playedUnder(run.value("seed", std::uint64_t{0}));
    const json sent = json::parse(http.Post("/v1/runs/" + std::to_string(run.value("run", 0)) + "/replay?score=" +
                                                std::to_string(played.score) + "&state=" + played.state,
                                            auth, played.bytes, "application/octet-stream")
                                      ->body);
    const std::string submission = "/v1/submissions/" + std::to_string(sent.value("submission", 0));
    ASSERT_TRUE(waitUntil([&] { return http.Get(submission)->body.find("verified") != std::string::npos; }, 120.0))
        << board.log();

    std::filesystem::create_directories(home_ / "config" / "vortball");
    std::ofstream(home_ / "config" / "vortball" / "vortball.conf") << "[online]\nname = Taken\n";
    ASSERT_NO_FATAL_FAILURE(startOn(board));
    ASSERT_TRUE(waitForOutput("World: the name \"Taken\" is taken; choose another in Settings", 120.0))
        << game->standardOutput();
    // Paused, then Kept games (the third item), then its World tab.
    ASSERT_TRUE(traced("trace frame="));
    ASSERT_EQ(xdotoolKey(window, "p"), 0);
    ASSERT_TRUE(waitUntil([&] { return mode() == "Paused"; }, 60.0)) << mode();
    ASSERT_EQ(xdotoolKey(window, "Down Down space"), 0);
    ASSERT_TRUE(waitUntil([&] { return mode() == "KeptGames"; }, 60.0)) << mode();
    ASSERT_EQ(xdotoolKey(window, "Right"), 0);
    ASSERT_TRUE(traced("trace world rows=1 after=0 ")) << game->standardError().substr(0, 3000);
    EXPECT_TRUE(traced("trace world rows=1 after=0 mine=0 marked=0", 1.0)) << game->standardError().substr(0, 3000);
    ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
    ASSERT_TRUE(waitUntil([&] { return mode() == "Paused"; }, 60.0)) << mode();
    endWithEscape();
}

}  // namespace
