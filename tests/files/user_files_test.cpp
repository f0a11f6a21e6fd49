// The player's files: XDG folders from the environment, whole-file writes that never leave a
// part behind, damaged files moved aside and never overwritten.
#include "files/kept_games.h"
#include "files/settings_file.h"
#include "files/user_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged, NULs included. A file that cannot be opened gives an empty string,
// the same as an empty file.
std::string slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
}

// Gives each test an empty folder and puts the environment back afterwards. The variables belong
// to the whole process, so a change left behind would reach the tests that run later.
class UserFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vortball-user-files-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // Copied at once, because a later setenv may invalidate getenv's pointer. nullopt
            // keeps an unset variable apart from an empty one, which TearDown restores
            // differently.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Runs after a failed ASSERT as well, so a test that stops early still cleans up.
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        fs::remove_all(folder);
    }
    fs::path folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

struct XdgCase {
    const char* data;  // nullptr: unset
    const char* config;
    std::string dataHome, configHome;
};

// The game's own files go below them, in one folder named after it.
TEST_F(UserFiles, TheGamesFilesLiveInItsOwnFolderBelowEach) {
    // Both variables are absolute paths, so the result does not depend on HOME.
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(gameDataFolder(), "/tmp/data/vortball");
    EXPECT_EQ(gameConfigFolder(), "/tmp/config/vortball");
    EXPECT_EQ(settingsFilePath(), "/tmp/config/vortball/vortball.conf");
    EXPECT_EQ(scoreStorePath(), "/tmp/data/vortball/scores.sqlite");
}

TEST_F(UserFiles, TheFoldersFollowTheXdgVariablesOrFallBelowHome) {
    setenv("HOME", "/home/player", 1);
    // Unset, empty and relative values give the same folders below HOME; an absolute path is used
    // as it stands.
    const XdgCase cases[] = {
        {nullptr, nullptr, "/home/player/.local/share", "/home/player/.config"},
        {"/tmp/data", "/tmp/config", "/tmp/data", "/tmp/config"},
        {"", "", "/home/player/.local/share", "/home/player/.config"},
        {"relative/data", "relative", "/home/player/.local/share", "/home/player/.config"},  // relative: ignored
    };
    for (const XdgCase& c : cases) {
        // A row without a value must unset the variable, or the value from the row before or from
        // the user's environment would stay.
        if (c.data) setenv("XDG_DATA_HOME", c.data, 1);
        else unsetenv("XDG_DATA_HOME");
        if (c.config) setenv("XDG_CONFIG_HOME", c.config, 1);
        else unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(dataHome(), c.dataHome) << (c.data ? c.data : "unset");
        EXPECT_EQ(configHome(), c.configHome) << (c.config ? c.config : "unset");
    }
}

TEST_F(UserFiles, AWriteReplacesTheWholeFileAndLeavesNothingElse) {
    const fs::path file = folder / "kept.bin";
    // The length, 5 + 1 + 7 = 13, is given because the string would otherwise end at the NUL.
    const std::string bytes("first\0content", 13);
    ASSERT_EQ(writeFileAtomically(file.string(), bytes), "");
    EXPECT_EQ(slurp(file), bytes);
    ASSERT_EQ(writeFileAtomically(file.string(), "second"), "");
    // The second text is shorter than the first, so writing over the old bytes in place would
    // leave a tail of them here.
    EXPECT_EQ(slurp(file), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";
}

TEST_F(UserFiles, AFailedWriteSaysWhyAndLeavesNothingBehind) {
    // The error is the system's own text, and the missing parent is not created: that is left to
    // makeFolders.
    EXPECT_EQ(writeFileAtomically((folder / "no such folder" / "a").string(), "x"), "No such file or directory");
    std::ofstream(folder / "plain") << "x";
    EXPECT_EQ(writeFileAtomically((folder / "plain" / "a").string(), "x"), "Not a directory");
    // A folder in the file's place: the rename fails, the temporary file goes.
    fs::create_directories(folder / "taken" / "inside");
    EXPECT_NE(writeFileAtomically((folder / "taken").string(), "x"), "");
    // The two are "plain" and "taken". The iterator does not go into subfolders, so "inside" is
    // not counted.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(UserFiles, MakeFoldersMakesTheParentsAndRefusesAFile) {
    EXPECT_EQ(makeFolders((folder / "a" / "b" / "c").string()), "");
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b" / "c"));
    std::ofstream(folder / "plain") << "x";
    EXPECT_NE(makeFolders((folder / "plain").string()), "");
}

TEST_F(UserFiles, ADamagedFileIsKeptAsideUnderANewNameNeverOverwritten) {
    const fs::path file = folder / "scores.db";
    std::ofstream(file) << "damaged once";
    EXPECT_EQ(keepDamagedAside(file.string()), (folder / "scores.db.damaged").string());
    // The first file was moved away, so this makes a new one at the same path. The name ending in
    // .damaged is now taken, and the next one tried ends in -2.
    std::ofstream(file) << "damaged twice";
    EXPECT_EQ(keepDamagedAside(file.string()), (folder / "scores.db.damaged-2").string());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(slurp(folder / "scores.db.damaged"), "damaged once");
    EXPECT_EQ(slurp(folder / "scores.db.damaged-2"), "damaged twice");
    // An empty string here means that no file was moved, unlike the functions above, where it
    // means success.
    EXPECT_EQ(keepDamagedAside((folder / "none").string()), "") << "nothing to move";
}

}  // namespace
