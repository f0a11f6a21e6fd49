// The game as a player starts it: from any folder, installed into a prefix, or without its data.
#include "tests/support/game_run.h"
#include "tests/support/game_window.h"
#include "tests/support/process.h"
#include "tests/support/skip_reasons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the real executable as a separate process and judges it by its output, exit status and the
// files it leaves. The cases are a start from different folders, an installed copy, a screenshot
// and a copy without data. This line is the exact first output, expected of the runs that reach a
// frame and also of the run that finds no data. Scratch folders carry the process id, so test
// processes running side by side do not share one.
const std::string startLine = "Starting game with resolution 1280x960, Monitor refresh-rate set to 60, window-mode\n\n";

void expectCleanFirstFrame(const GameRun& run) {
    EXPECT_TRUE(run.reachedFrame) << run.out << run.err;
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: later output is free to follow.
    EXPECT_EQ(run.out.rfind(startLine, 0), 0u) << run.out;
    EXPECT_TRUE(errorLines(run.out).empty()) << run.out;
    EXPECT_TRUE(errorLines(run.err).empty()) << run.err;
}

class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vortball-start-" + std::to_string(getpid()));
        // A run that was killed never reached TearDown, and its process id can come round again,
        // so leftovers are cleared first.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

class FromAnyFolder : public ::testing::TestWithParam<std::string> {};

TEST_P(FromAnyFolder, TheBuiltGameFindsItsData) {
    expectCleanFirstFrame(playToFirstFrame(VORTBALL_EXECUTABLE, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Folders, FromAnyFolder, ::testing::Values(VORTBALL_SOURCE_DIR, "/"));

TEST_F(ScratchFolder, InstalledGameStartsFromTmp) {
    // An absolute folder would not land below the scratch prefix. The paths joined below would be
    // wrong too, since joining an absolute path with / drops the left side.
    if (fs::path(VORTBALL_INSTALL_BINDIR).is_absolute() || fs::path(VORTBALL_INSTALL_DATADIR).is_absolute()) {
        GTEST_SKIP() << "install folders outside the prefix";
    }
    fs::path prefix = root / "prefix";
    // The shell call returns only a status, so the install's output goes to a log that is printed
    // if the status is not zero.
    std::string command = "'" CMAKE_COMMAND "' --install '" VORTBALL_BUILD_DIR "' --prefix '" + prefix.string() +
                          "' > '" + (root / "install.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(root / "install.log").rdbuf();

    fs::path data = prefix / VORTBALL_INSTALL_DATADIR;
    for (const fs::path& file :
         {data / "vortball-data.txt", data / "Shaders/blinn_fragment.frag", data / "_3D/vortballStadium/stadium_9.dae",
          data / "myTex/flare8.png", data / "_Fonts/KingthingsWillow.ttf",
          prefix / CMAKE_INSTALL_MANDIR / "man6/vortball.6.gz",
          prefix / CMAKE_INSTALL_DATADIR / "metainfo/org.vortball.academy.metainfo.xml"}) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
    // The desktop entry names the installed program and icon.
    std::ifstream entry(prefix / CMAKE_INSTALL_DATADIR / "applications/vortball.desktop");
    std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
    // The newlines on both sides make this match a whole line, so an Exec with a path or arguments
    // would not pass.
    EXPECT_NE(text.find("\nExec=vortball\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=vortball\n"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_regular_file(prefix / CMAKE_INSTALL_DATADIR / "icons/hicolor/128x128/apps/vortball.png"));

    expectCleanFirstFrame(playToFirstFrame((prefix / VORTBALL_INSTALL_BINDIR / "vortball").string(), "/tmp"));
}

// F12 in a game started from a folder without the data: the screenshot lands below that folder,
// not below the data folder the game moved into.
class ScreenshotFromElsewhere : public GameWindowTest {
protected:
    void SetUp() override {
        launch = fs::temp_directory_path() / ("vortball-launch-" + std::to_string(getpid()));
        fs::remove_all(launch);
        fs::create_directories(launch);
    }
    void TearDown() override { fs::remove_all(launch); }

    // The screenshots below the run folder, where a game started there saves them.
    static std::set<fs::path> inRunFolder() {
        std::set<fs::path> files;
        // With an error code the iterator does not throw when the folder cannot be opened but
        // equals the end, so a missing screenshots folder gives an empty set.
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(fs::path(VORTBALL_RUN_DIR) / "screenshots", none)) {
            files.insert(entry.path());
        }
        return files;
    }
    fs::path launch;
};

TEST_F(ScreenshotFromElsewhere, F12SavesBelowTheLaunchFolder) {
    // The run folder may already hold screenshots from other games, so the test compares before
    // and after instead of expecting none.
    const std::set<fs::path> before = inRunFolder();
    ASSERT_NO_FATAL_FAILURE(startGame({}, {}, launch.string()));
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return t.find("score:") != std::string::npos; }, 120.0));
    ASSERT_EQ(xdotoolKey(window, "F12"), 0);
    // The rest of the file name holds the date and time, so only the part before it can be waited
    // for.
    const std::string saved = "Screenshot saved: " + (launch / "screenshots/vortball-").string();
    EXPECT_TRUE(waitForOutput(saved)) << game->standardOutput() << game->standardError();
    endWithEscape();

    int files = 0;
    for (const auto& entry : fs::directory_iterator(launch / "screenshots")) {
        EXPECT_EQ(entry.path().extension(), ".png");
        EXPECT_GT(fs::file_size(entry.path()), 1000u);
        ++files;
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(inRunFolder(), before) << "a screenshot went to the data folder";
}

// A lone copy of the executable has no data next to it: one line names every place tried.
TEST_F(ScratchFolder, NoDataAnywhereIsOneLineAndStatusOne) {
    // Even a lone copy looks in this folder, so with data installed there the expected failure
    // would not happen.
    if (fs::exists(fs::path(VORTBALL_INSTALLED_DATA_DIR) / "vortball-data.txt")) {
        GTEST_SKIP() << gameInstalledSkip.reason << ": " << VORTBALL_INSTALLED_DATA_DIR;
    }
    // The program and the working directory get separate folders, so that the message shows which
    // place was derived from which.
    fs::create_directories(root / "bin");
    fs::create_directories(root / "home");
    fs::copy_file(VORTBALL_EXECUTABLE, root / "bin/vortball");
    GameProcess game((root / "bin/vortball").string(), {}, (root / "home").string());
    ASSERT_TRUE(game.waitForExit(60.0)) << "the game hung";
    EXPECT_EQ(game.exitStatus(), 1);
    EXPECT_EQ(game.standardOutput(), startLine);
    // The message holds a tidied path, so any .. steps are folded here as well: bin/../share would
    // become share. This works on the text alone, as the folder does not exist.
    std::string installedBeside = (root / "bin" / VORTBALL_DATA_FROM_EXECUTABLE).lexically_normal().string();
    EXPECT_EQ(game.standardError(),
              "ERROR: Could not find the game's data (a folder with vortball-data.txt); looked in: " +
                  (root / "home").string() + ", " + (root / "bin/run").string() + ", " + installedBeside + ", " +
                  VORTBALL_INSTALLED_DATA_DIR + "\n");
}

}  // namespace
