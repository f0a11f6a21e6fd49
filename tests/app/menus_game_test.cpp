// The menus with real input: the keys walk every screen and back, the help page opens at its top,
// a setting chosen in the menu is in the file and in the next game, and a replay's controls seek
// to the game's very state.
#include "game/replay_playback.h"
#include "app/world.h"
#include "files/replay_files.h"
#include "tests/support/game_window.h"
#include "tests/support/png_file.h"
#include "tests/support/rules_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class Menus : public GameWindowTest {
protected:
    // The mode the trace says the game is in now.
    std::string mode() const {
        const std::string err = game->standardError();
        const std::string marker = "trace mode ";
        const size_t at = err.rfind(marker);
        if (at == std::string::npos) return "Playing";
        return err.substr(at + marker.size(), err.find('\n', at) - at - marker.size());
    }
    // Keys, then the mode they lead to.
    bool keysLeadTo(const std::string& keys, const std::string& expected) {
        EXPECT_EQ(xdotoolKey(window, keys), 0);
        return waitUntil([&] { return mode() == expected; }, 60.0);
    }
    // What the window shows once the keys before it have acted, as F12 saves it: a screenshot is
    // of the frame after its key, and the second of two of a frame drawn after the first (a
    // menu's scroll asked for in one frame shows in the next).
    PngFile settledPicture() {
        const std::string saved = "Screenshot saved: ";
        const auto shots = [&] {
            const std::string out = game->standardOutput();
            std::size_t n = 0;
            for (std::size_t at = out.find(saved); at != std::string::npos; at = out.find(saved, at + 1)) ++n;
            return n;
        };
        for (int shot = 0; shot < 2; ++shot) {
            const std::size_t before = shots();
            EXPECT_EQ(xdotoolKey(window, "F12"), 0);
            EXPECT_TRUE(waitUntil([&] { return shots() > before; }, 60.0)) << game->standardOutput();
        }
        PngFile png;
        const std::string out = game->standardOutput();
        for (std::size_t at = out.find(saved); at != std::string::npos; at = out.find(saved, at + 1)) {
            const std::size_t start = at + saved.size();
            const std::string path = out.substr(start, out.find('\n', start) - start);
            if (std::filesystem::exists(path)) {
                EXPECT_TRUE(readPngFile(path, png)) << path;  // the last one is kept
                std::filesystem::remove(path);
            }
        }
        return png;
    }
    void startTraced(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {}) {
        std::vector<std::string> all = {"VORTBALL_TRACE=1"};
        all.insert(all.end(), env.begin(), env.end());
        ASSERT_NO_FATAL_FAILURE(startGame(arguments, all));
        ASSERT_TRUE(waitUntil([&] { return game->standardError().find("trace frame=") != std::string::npos; }, 120.0));
    }
};

TEST_F(Menus, TheKeysWalkEveryScreenAndBack) {
    ASSERT_NO_FATAL_FAILURE(startTraced({"-w", "640", "-h", "480"}));
    struct Step {
        const char* keys;
        const char* mode;
    };
    // The pause menu: Resume, Restart this game, Kept games, Settings, Help, Quit.
    const Step steps[] = {
        {"p", "Paused"},
        {"Down Down Return", "KeptGames"},
        {"BackSpace", "Paused"},
        {"Tab Return", "Settings"},  // the focus stayed on Kept games: Tab moves on as Down does
        {"Escape", "Paused"},
        {"Down Return", "Help"},
        {"Escape", "Paused"},
        {"p", "Playing"},
        {"p", "Paused"},
        {"Up Up Up Up Up Return", "Playing"},  // up to Resume, however far down the focus was
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        ASSERT_TRUE(keysLeadTo(step.keys, step.mode)) << "in " << mode() << "\n" << game->standardOutput();
    }
    EXPECT_NE(game->standardOutput().find("Game paused\nGame resumed\nGame paused\nGame resumed\n"), std::string::npos);
    // Escape on the pause menu's top level ends the program, as in play.
    ASSERT_TRUE(keysLeadTo("p", "Paused"));
    ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
    ASSERT_TRUE(game->waitForExit(60.0));
    EXPECT_EQ(game->exitStatus(), 0);
}

// The help page opens at its top, its title in sight, though its one item (Back, which has the
// focus) is at its end; Down and Up scroll it, and Enter still chooses Back.
TEST_F(Menus, TheHelpPageOpensAtItsTopAndTheArrowsScrollIt) {
    ASSERT_NO_FATAL_FAILURE(startTraced({"-w", "640", "-h", "480"}));
    ASSERT_TRUE(keysLeadTo("p", "Paused"));
    ASSERT_TRUE(keysLeadTo("Down Down Down Down Return", "Help"));
    const PngFile opened = settledPicture();
    ASSERT_EQ(xdotoolKey(window, "Down Down Down Down Down Down Down Down"), 0);
    const PngFile end = settledPicture();
    ASSERT_EQ(xdotoolKey(window, "Up Up Up Up Up Up Up Up"), 0);
    const PngFile top = settledPicture();
    ASSERT_EQ(opened.rgb.size(), 640u * 480u * 3u);
    ASSERT_EQ(end.rgb.size(), opened.rgb.size());
    ASSERT_EQ(top.rgb.size(), opened.rgb.size());
    const auto differing = [&](const PngFile& a, const PngFile& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
            n += std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                     std::abs(a.rgb[i + 2] - b.rgb[i + 2]) >
                 60;
        }
        return n;
    };
    EXPECT_GT(differing(opened, end), 3000) << "it opened scrolled to its end";
    EXPECT_LT(differing(opened, top), 20) << "scrolled back up, it is as it opened";
    ASSERT_TRUE(keysLeadTo("Return", "Paused"));
    ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
    ASSERT_TRUE(game->waitForExit(60.0));
    EXPECT_EQ(game->exitStatus(), 0);
    std::error_code notEmpty;
    std::filesystem::remove(std::filesystem::path(VORTBALL_RUN_DIR) / "screenshots", notEmpty);
}

TEST_F(Menus, ASettingChosenInTheMenuIsKeptInTheFileAndTheNextGame) {
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("vortball-menu-config-" + std::to_string(getpid()));
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config / "vortball");
    // A line the game does not know, and a comment: both stay.
    std::ofstream(config / "vortball" / "vortball.conf") << "; mine\n[controls]\ncolour = green\n";
    const std::string env = "XDG_CONFIG_HOME=" + config.string();

    ASSERT_NO_FATAL_FAILURE(startTraced({"-w", "640", "-h", "480"}, {env}));
    ASSERT_TRUE(keysLeadTo("p", "Paused"));
    ASSERT_TRUE(keysLeadTo("Down Down Down Return", "Settings"));
    // The sensitivity has the focus: two steps up from 0.12; then invert look, under it.
    ASSERT_EQ(xdotoolKey(window, "Right Right Down space"), 0);
    const std::filesystem::path file = config / "vortball" / "vortball.conf";
    const auto text = [&] {
        std::ifstream in(file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    };
    EXPECT_TRUE(waitUntil([&] { return text().find("invert_look = true") != std::string::npos; }, 60.0)) << text();
    EXPECT_EQ(text(), "; mine\n[controls]\ncolour = green\nmouse_sensitivity = 0.14\ninvert_look = true\n");
    ASSERT_TRUE(keysLeadTo("Escape", "Paused"));
    ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
    ASSERT_TRUE(game->waitForExit(60.0));

    // The next game starts with them: its replay records the sensitivity it turns the view with.
    ASSERT_NO_FATAL_FAILURE(startTraced({"-w", "640", "-h", "480"}, {env}));
    endWithEscape();
    const std::filesystem::path replays = std::filesystem::path(game->dataHome()) / "vortball" / "replays";
    std::error_code none;
    std::filesystem::directory_iterator entry(replays, none);
    ASSERT_NE(entry, std::filesystem::directory_iterator()) << replays;
    const ReplayReading reading = readReplayFile(entry->path().string());
    ASSERT_TRUE(reading.replay) << reading.problem;
    EXPECT_FLOAT_EQ(reading.replay->mouseSensitivity, 0.14f);
    std::filesystem::remove_all(config);
}

// Held at its start, four presses of the right arrow seek 20 s into the game: the state there is
// the one the replay stepped straight to 20 s has, to the bit.
TEST_F(Menus, TheReplaysTimeBarSeeksToTheGamesVeryState) {
    const std::string corpus = std::string(VORTBALL_SOURCE_DIR) + "/tests/game/corpus/misses.vbreplay";
    ASSERT_NO_FATAL_FAILURE(startTraced({"-w", "640", "-h", "480", "--replay", corpus}));
    ASSERT_EQ(xdotoolKey(window, "space Home Right Right Right Right"), 0);
    const std::string expected = "trace seek step=4800 state=";
    ASSERT_TRUE(waitUntil([&] { return game->standardError().find(expected) != std::string::npos; }, 60.0));
    const std::string err = game->standardError();
    const std::string hash = err.substr(err.find(expected) + expected.size(), 16);

    const ReplayReading reading = readReplayFile(corpus);
    ASSERT_TRUE(reading.replay) << reading.problem;
    RulesWorld start = dataRulesWorld();
    start.camera.mouseSensitivity = reading.replay->mouseSensitivity;
    GameSession straight(start, reading.replay->seed);
    GameEvents events;
    for (long i = 0; i < 4800; ++i) straight.step(reading.replay->steps[static_cast<std::size_t>(i)], events);
    EXPECT_EQ(hash, hashText(straight.stateHash()));
    // Leaving the replay the program started with ends it, as Escape did before.
    ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
    ASSERT_TRUE(game->waitForExit(60.0));
    EXPECT_EQ(game->exitStatus(), 0);
}

// Keys chosen on the Keys screen: the key pressed is the action's, one another action has is
// swapped with it when pressed again, and both are in the file's [keys].
TEST_F(Menus, KeysChosenInTheMenuAreKeptAndSwapped) {
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("vortball-keys-config-" + std::to_string(getpid()));
    std::filesystem::remove_all(config);
    ASSERT_NO_FATAL_FAILURE(startTraced({"-w", "640", "-h", "480"}, {"XDG_CONFIG_HOME=" + config.string()}));
    ASSERT_TRUE(keysLeadTo("p", "Paused"));
    ASSERT_TRUE(keysLeadTo("Down Down Down Return", "Settings"));
    // Keys is the fourteenth item, after the window's, the sound's, the pad's and the ghost's.
    ASSERT_TRUE(keysLeadTo("Down Down Down Down Down Down Down Down Down Down Down Down Down Return", "Keys"));
    const std::filesystem::path file = config / "vortball" / "vortball.conf";
    const auto text = [&] {
        std::ifstream in(file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    };
    ASSERT_EQ(xdotoolKey(window, "Return Up"), 0);  // Forward: the up arrow
    ASSERT_TRUE(waitUntil([&] { return text() == "[keys]\nforward = Up\n"; }, 60.0)) << text();
    ASSERT_EQ(xdotoolKey(window, "Down Return Up"), 0);  // Back: the up arrow, which is Forward's
    ASSERT_EQ(xdotoolKey(window, "Up"), 0);              // again: the two swap
    EXPECT_TRUE(waitUntil([&] { return text() == "[keys]\nforward = S\nback = Up\n"; }, 60.0)) << text();
    ASSERT_TRUE(keysLeadTo("Escape", "Settings"));
    ASSERT_TRUE(keysLeadTo("Escape", "Paused"));
    ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
    ASSERT_TRUE(game->waitForExit(60.0));
    std::filesystem::remove_all(config);
}

// The next game races the best kept game's ghost; a ghost whose replay is damaged is refused
// with its one line, and the game plays without it.
TEST_F(Menus, TheBestGamesGhostRacesTheNextGameUnlessItsReplayIsDamaged) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("vortball-ghost-data-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    const std::string env = "XDG_DATA_HOME=" + data.string();
    ASSERT_NO_FATAL_FAILURE(startTraced({"-w", "320", "-h", "240"}, {env}));
    EXPECT_EQ(game->standardError().find("trace ghost"), std::string::npos) << "no game kept yet";
    endWithEscape();
    const std::filesystem::path replays = data / "vortball" / "replays";
    std::filesystem::directory_iterator kept(replays);
    ASSERT_NE(kept, std::filesystem::directory_iterator());
    const std::string replay = kept->path().string();

    ASSERT_NO_FATAL_FAILURE(startTraced({"-w", "320", "-h", "240"}, {env}));
    EXPECT_NE(game->standardError().find("trace ghost from " + replay + "\n"), std::string::npos);
    endWithEscape();

    std::filesystem::resize_file(replay, 20);
    ASSERT_NO_FATAL_FAILURE(startTraced({"-w", "320", "-h", "240"}, {env}));
    const std::string err = game->standardError();
    EXPECT_NE(err.find("ERROR::REPLAY:: \"" + replay +
                       "\" is truncated: it ends after 20 bytes, before its end "
                       "record; no ghost this game\n"),
              std::string::npos)
        << err.substr(0, 2000);
    EXPECT_EQ(err.find("trace ghost from"), std::string::npos);
    endWithEscape();
    std::filesystem::remove_all(data);
}

}  // namespace
