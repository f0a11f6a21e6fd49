// The Academy in the real game: the first lesson chosen from the course (the pause menu's
// Academy, its card's Start) and played with real input to a medal, which the console says as
// the game-over screen does and the score store keeps; the next lesson then opens from the game
// over's Next lesson. A broken level file in the player's folder is named in one line and the
// player's sound level plays; --check-level says which is which without a window.
#include "files/kept_games.h"
#include "files/score_store.h"
#include "pilot.h"
#include "tests/support/game_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* const ownLevel = R"(name = "My Level"
lesson = ["A level of my own."]
time = 20
medals = { bronze = 1, silver = 2, gold = 3 }
[player]
at = [-20, 10, 0]
yaw = 90
[ball]
at = [-10, 10, 0]
spread = 2
[[ring]]
at = [10, 10, 0]
radius = 4
)";

class AcademyGame : public GameWindowTest {
protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("vortball-academy-" + std::to_string(getpid()));
        fs::remove_all(home_);
        fs::create_directories(levels());
    }
    void TearDown() override { fs::remove_all(home_); }

    fs::path levels() const { return home_ / "data" / "vortball" / "levels"; }
    std::vector<std::string> folders() const {
        return {"VORTBALL_TRACE=1", "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                "XDG_DATA_HOME=" + (home_ / "data").string(), "XDG_CACHE_HOME=" + (home_ / "cache").string()};
    }
    // The line on the game's standard error, from a point of it on.
    bool traced(const std::string& line, double seconds = 120.0, std::size_t from = 0) {
        return waitUntil([&] { return game->standardError().find(line, from) != std::string::npos; }, seconds);
    }
    // A key, then the line it should bring (written after the key, not before).
    void press(const std::string& key, const std::string& thenTraced = "") {
        const std::size_t before = game->standardError().size();
        ASSERT_EQ(xdotoolKey(window, key), 0) << key;
        if (!thenTraced.empty()) {
            ASSERT_TRUE(traced(thenTraced, 120.0, before)) << key << ": no \"" << thenTraced << "\"";
        }
    }
    // The newest traced frame that meets the condition, waited for.
    bool frameWhere(TraceReader& trace, const std::function<bool(const TraceFrame&)>& condition,
                    double seconds = 120.0) {
        return waitUntil(
            [&] {
                while (std::optional<TraceFrame> f = trace.poll()) {
                    if (condition(*f)) return true;
                }
                return false;
            },
            seconds);
    }

    fs::path home_;
};

TEST_F(AcademyGame, ALessonChosenFromTheCourseAndPlayedToAMedalIsKeptAndOpensTheNext) {
    ASSERT_NO_FATAL_FAILURE(startGame({"-w", "800", "-h", "600"}, folders()));
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return t.find("score:") != std::string::npos; }, 120.0));
    // The pause menu: Resume, Restart this game, Kept games, Settings, Help, Academy; the course
    // opens on Classic.
    ASSERT_NO_FATAL_FAILURE(press("p", "trace mode Paused"));
    for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(press("Down"));
    ASSERT_NO_FATAL_FAILURE(press("Return", "trace mode Academy"));
    ASSERT_NO_FATAL_FAILURE(press("Down"));
    ASSERT_NO_FATAL_FAILURE(press("Return"));                             // the first lesson's card
    ASSERT_NO_FATAL_FAILURE(press("Return", "trace level First Catch"));  // its Start
    ASSERT_TRUE(traced("trace mode Playing"));

    // The lesson's ball hangs straight ahead and its big ring beyond it: fly into the ball, brake,
    // shoot ahead.
    TraceReader trace(game->standardErrorPath());
    XTestControls controls(window);
    ASSERT_TRUE(controls.connected());
    controls.setKey("w", true);
    const bool caught = frameWhere(trace, [](const TraceFrame& f) { return f.held; });
    controls.setKey("w", false);
    ASSERT_TRUE(caught) << game->standardError().substr(0, 3000);
    controls.setKey("s", true);
    frameWhere(
        trace, [](const TraceFrame& f) { return f.speed < 5.0f; }, 10.0);
    controls.setKey("s", false);
    controls.click();
    ASSERT_TRUE(frameWhere(
        trace, [](const TraceFrame& f) { return f.score > 0; }, 30.0))
        << game->standardOutput();

    // The lesson's 30 seconds run out: its medal is said and kept.
    ASSERT_TRUE(waitForOutput("First Catch: BRONZE! 2 more goals for silver\n", 300.0)) << game->standardOutput();
    ASSERT_TRUE(waitUntil(
        [&] {
            std::vector<std::string> notes;
            std::unique_ptr<ScoreStore> store = ScoreStore::open(
                (home_ / "data" / "vortball" / "scores.sqlite").string(), notes, 1500, ScoreStore::Access::ReadOnly);
            if (!store) return false;
            const std::vector<LevelProgress> progress = store->progress();
            return std::any_of(progress.begin(), progress.end(), [](const LevelProgress& p) {
                return p.level == "First Catch" && p.medal == 1 && p.bestScore >= 1;
            });
        },
        30.0))
        << "the bronze medal is not in the store";

    // The game over's menu: Play again, then Next lesson, open now; its card's Start plays it.
    ASSERT_TRUE(traced("trace mode GameOver"));
    ASSERT_NO_FATAL_FAILURE(press("Down"));
    ASSERT_NO_FATAL_FAILURE(press("Return", "trace mode Academy"));
    ASSERT_NO_FATAL_FAILURE(press("Return", "trace level Close Shot"));
    ASSERT_NO_FATAL_FAILURE(press("Escape"));
    ASSERT_TRUE(game->waitForExit(60.0));
    EXPECT_EQ(game->exitStatus(), 0) << game->standardError();
}

TEST_F(AcademyGame, ABrokenLevelFileIsNamedAndThePlayersOwnLevelPlays) {
    std::ofstream(levels() / "broken.toml") << "name = \"Broken\"\nmedals = {\n";
    std::ofstream(levels() / "mine.toml") << ownLevel;
    // Checked without a window: the sound one says so, the broken one is named with its line.
    const ProcessResult sound =
        runGameProcess({"--check-level", (levels() / "mine.toml").string()}, 60.0, {"DISPLAY="});
    EXPECT_EQ(sound.exitStatus, 0) << sound.err;
    EXPECT_EQ(sound.out.rfind("level \"My Level\": sound (the arena, 1 ring, 0 windmills, 0 blocks; 20 s", 0), 0u)
        << sound.out;
    EXPECT_NE(sound.out.find("no author's replay"), std::string::npos) << sound.out;
    const ProcessResult broken =
        runGameProcess({"--check-level", (levels() / "broken.toml").string()}, 60.0, {"DISPLAY="});
    EXPECT_EQ(broken.exitStatus, 1);
    EXPECT_EQ(broken.err.rfind("ERROR::LEVEL:: broken.toml:2: is not TOML", 0), 0u) << broken.err;

    ASSERT_NO_FATAL_FAILURE(startGame({"-w", "640", "-h", "480", "--level", "My Level"}, folders()));
    ASSERT_TRUE(traced("trace level My Level")) << game->standardError().substr(0, 2000);
    const std::string err = game->standardError();
    EXPECT_NE(err.find("ERROR::LEVEL:: broken.toml:2: is not TOML"), std::string::npos) << err.substr(0, 2000);
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return t.find("time left: 1") != std::string::npos; }, 120.0))
        << "the level's own clock of 20 s: " << title;
    endWithEscape();
}

}  // namespace
