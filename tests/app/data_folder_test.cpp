// Where the game looks for its data, which folder it takes, and what it says when there is none.
#include "core/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Rows are filled by position, so the field order matters. The name becomes part of the test's
// name, and expected is the complete list: a missing, extra or reordered folder fails the row.
struct CandidateCase {
    const char* name;
    std::string workingDir;
    std::string executable;
    std::vector<std::string> expected;
};

class Candidates : public ::testing::TestWithParam<CandidateCase> {};

// The last three arguments are the same for every row. The two relative ones are resolved against
// the executable's folder: /opt/games/bin/vortball with ../share/vortball gives
// /opt/games/share/vortball. The absolute one stands as it is.
TEST_P(Candidates, ComeInOrderNormalisedAndOnce) {
    const CandidateCase& c = GetParam();
    EXPECT_EQ(dataFolderCandidates(c.workingDir, c.executable, "run", "../share/vortball", "/usr/share/vortball"),
              c.expected);
}

// With the executable in /usr/bin, the relative share folder normalises to /usr/share/vortball,
// the same as the absolute one, and is listed once. With an empty executable path both relative
// places drop out.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Candidates,
    ::testing::Values(
        CandidateCase{"BuildTree",
                      "/home/ann",
                      "/src/vortball/build/vortball",
                      {"/home/ann", "/src/vortball/build/run", "/src/vortball/share/vortball", "/usr/share/vortball"}},
        CandidateCase{"MovedInstall",
                      "/tmp",
                      "/opt/games/bin/vortball",
                      {"/tmp", "/opt/games/bin/run", "/opt/games/share/vortball", "/usr/share/vortball"}},
        // Started in the build's run folder (with a trailing slash): that folder is not tried twice.
        CandidateCase{"InTheRunFolder",
                      "/src/vortball/build/run/",
                      "/src/vortball/build/vortball",
                      {"/src/vortball/build/run", "/src/vortball/share/vortball", "/usr/share/vortball"}},
        CandidateCase{
            "InstalledWhereItWasConfigured", "/", "/usr/bin/vortball", {"/", "/usr/bin/run", "/usr/share/vortball"}},
        CandidateCase{"ExecutableUnknown", "/home/ann", "", {"/home/ann", "/usr/share/vortball"}}),
    [](const auto& info) { return std::string(info.param.name); });

class DataFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("vortball-data-folder-" + std::to_string(getpid()));
        // A run that ended before TearDown may have left a folder under a reused id, and its
        // marker files would change the results.
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A folder with the data's files; with or without the marker.
    std::string folder(const std::string& name, bool marked) {
        fs::path dir = root / name;
        fs::create_directories(dir / "Shaders");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before any search.
        std::ofstream(dir / "Shaders" / "text.vert") << "#version 430 core\n";
        if (marked) std::ofstream(dir / dataMarkerFile) << "data\n";
        return dir.string();
    }

    fs::path root;
};

TEST_F(DataFolders, TheFirstMarkedFolderWins) {
    std::string unmarked = folder("unmarked", false);
    std::string first = folder("first", true);
    std::string second = folder("second", true);
    // The unmarked and the absent folder are passed over without ending the search. The reversed
    // list below shows that position in the list decides, not the name or age of a folder.
    EXPECT_EQ(findDataFolder({unmarked, (root / "absent").string(), first, second}), first);
    EXPECT_EQ(findDataFolder({second, first}), second);
}

TEST_F(DataFolders, NoMarkedFolderFindsNothing) {
    std::string unmarked = folder("unmarked", false);
    fs::create_directories(root / "odd" / dataMarkerFile);  // a folder by the marker's name is no marker
    EXPECT_EQ(findDataFolder({unmarked, (root / "odd").string(), (root / "absent").string()}), "");
    // An empty list gives the same empty string as a search that fails.
    EXPECT_EQ(findDataFolder({}), "");
}

TEST(DataNotFound, IsOneLineNamingEveryPlace) {
    // The folders appear in the order given, joined by a comma and a space, with no line break at
    // the end.
    std::string message = dataNotFoundMessage({"/home/ann", "/src/build/run", "/usr/share/vortball"});
    EXPECT_EQ(message,
              "ERROR: Could not find the game's data (a folder with vortball-data.txt); looked in: /home/ann, "
              "/src/build/run, /usr/share/vortball");
}

}  // namespace
