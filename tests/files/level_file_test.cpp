// Level files: every field read as written, and every kind of fault named in one line with the
// line it lies on; a folder of levels loads every sound one and names the others.
#include "files/level_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Every field a level may have.
const char* const fullLevel = R"(# A level with everything in it.
name = "Everything"
lesson = ["First line.", "Second line."]
time = 30
scoring = "time"
goals = 3
medals = { bronze = 28, silver = 20, gold = 14.5 }

[ball]
at = [1, 11, -2]
spread = 10

[player]
at = [20, 12, 4]
yaw = -90
pitch = 10

[[ring]]
at = [30, 10, 0]
facing = [0, 0, 2]
radius = 2.5

[[ring]]
at = [-30, 10, 5]
path = [[-30, 10, -5], [-20, 10, -5]]
speed = 4
spin = 0.5

[[windmill]]
at = [0, 13, 20]
axis = [0, 0, 1]
speed = -0.8
size = 1.5
angle = 45

[[block]]
at = [0, 2, -20]
size = [10, 8, 2]
turn = 30

[[wall]]
at = [-50, 10, 0]
size = [0.5, 20, 30]
)";

TEST(LevelFile, ReadsEveryFieldAsWritten) {
    // The second argument is only the name that problems begin with; the text itself is the first
    // argument, and no file is opened.
    const LevelReading reading = parseLevel(fullLevel, "everything.toml");
    ASSERT_TRUE(reading.level) << reading.problem;
    const Level& level = *reading.level;
    EXPECT_EQ(level.name, "Everything");
    EXPECT_EQ(level.lesson, (std::vector<std::string>{"First line.", "Second line."}));
    // The text names no stadium, so this is the value a level gets when it leaves the key out.
    EXPECT_EQ(level.stadium, Stadium::Arena);
    EXPECT_EQ(level.rules.timeLimit, 30.0);
    EXPECT_EQ(level.rules.scoring, Scoring::TimeToGoals);
    EXPECT_EQ(level.rules.goalsToFinish, 3);
    // In a timed level a medal is a time, so the numbers fall from bronze to gold. The faults
    // below show that a level counting goals needs them to rise.
    EXPECT_EQ(level.bronze, 28.0);
    EXPECT_EQ(level.silver, 20.0);
    EXPECT_EQ(level.gold, 14.5);
    EXPECT_EQ(level.rules.ballSpawn, glm::vec3(1, 11, -2));
    EXPECT_EQ(level.rules.respawnSpread, 10.0f);
    // Set because the text has a [player] table; the smallest level below has none and leaves it
    // false.
    EXPECT_TRUE(level.playerPlaced);
    EXPECT_EQ(level.playerAt, glm::vec3(20, 12, 4));
    EXPECT_EQ(level.playerYaw, -90.0f);
    EXPECT_EQ(level.playerPitch, 10.0f);
    ASSERT_EQ(level.rings.size(), 2u);
    // The file gives [0, 0, 2], and reading scales it to length 1. A facing of [0, 0, 0] has no
    // direction to scale and is one of the faults below.
    EXPECT_EQ(level.rings[0].facing, glm::vec3(0, 0, 1)) << "made unit length";
    EXPECT_EQ(level.rings[0].radius, 2.5f);
    // This ring has no path, speed or spin.
    EXPECT_FALSE(level.rings[0].moves());
    // The second ring gives no radius and takes the default.
    EXPECT_EQ(level.rings[1].radius, goalRadius);
    // Only the points listed under path are kept here; the ring's own place is not added to them.
    EXPECT_EQ(level.rings[1].path, (std::vector<glm::vec3>{{-30, 10, -5}, {-20, 10, -5}}));
    EXPECT_EQ(level.rings[1].speed, 4.0f);
    EXPECT_EQ(level.rings[1].spin, 0.5f);
    ASSERT_EQ(level.windmills.size(), 1u);
    EXPECT_EQ(level.windmills[0].axis, glm::vec3(0, 0, 1));
    EXPECT_EQ(level.windmills[0].speed, -0.8f);
    EXPECT_EQ(level.windmills[0].size, 1.5f);
    EXPECT_EQ(level.windmills[0].angle, 45.0f);
    // A [[wall]] is read into the same list as a [[block]], with the same fields.
    ASSERT_EQ(level.blocks.size(), 2u) << "blocks and walls alike";
    EXPECT_EQ(level.blocks[0].size, glm::vec3(10, 8, 2));
    EXPECT_EQ(level.blocks[0].turn, 30.0f);
    EXPECT_EQ(level.blocks[1].at, glm::vec3(-50, 10, 0));
}

TEST(LevelFile, TheSmallestLevelTakesClassicsRulesForWhatItLeavesOut) {
    const LevelReading reading = parseLevel(
        "name = \"Small\"\nmedals = { bronze = 1, silver = 2, gold = 3 }\n[[ring]]\nat = [30, 10, 0]\n", "s");
    ASSERT_TRUE(reading.level) << reading.problem;
    // Compares all the rules at once with a default LevelRules, so a rule changed by reading a
    // level that does not mention it would show here.
    EXPECT_EQ(reading.level->rules, LevelRules{});
    EXPECT_FALSE(reading.level->playerPlaced);
    EXPECT_TRUE(reading.level->lesson.empty());
}

// One faulty level text and the message it must give. The name says which case failed, since all
// of them run in one loop.
struct Fault {
    const char* name;
    std::string text;
    // Compared as a prefix, so a case may stop where the wording is not the level reader's own, as
    // the "is not TOML: " one does.
    std::string problem;  // the whole line: the file's name, the line, what
};

// A level good but for the lines given after it.
std::string levelWith(const std::string& extra, const std::string& rings = "[[ring]]\nat = [30, 10, 0]\n") {
    return "name = \"Faulty\"\nmedals = { bronze = 1, silver = 2, gold = 3 }\n" + extra + rings;
}

TEST(LevelFile, NamesEachFaultWithItsLine) {
    std::string millionRings = levelWith("", "");
    for (int i = 0; i < 1000; ++i) millionRings += "[[ring]]\nat = [30, 10, 0]\n";
    const Fault faults[] = {
        {"not TOML", "name = \"x\"\nmedals = {\n", "f.toml:2: is not TOML: "},
        {"a value out of range", levelWith("", "[[ring]]\nat = [30, 10, 0]\nradius = 9\n"),
         "f.toml:5: ring 1: radius 9 is out of range (0.75 to 6)"},
        {"not a number", levelWith("", "[[ring]]\nat = [30, 10, 0]\nradius = \"big\"\n"),
         "f.toml:5: ring 1: radius must be a number"},
        {"a place that is not three numbers", levelWith("", "[[ring]]\nat = [30, 10]\n"),
         "f.toml:4: ring 1: at must be three numbers [x, y, z]"},
        {"a ring inside a wall", levelWith("[[block]]\nat = [30, 10, 0]\nsize = [4, 4, 4]\n"),
         "f.toml:6: ring 1 is inside block 1 (line 3)"},
        {"a ring in the stadium's wall", levelWith("", "[[ring]]\nat = [59.5, 10, 0]\n"),
         "f.toml:3: ring 1 at [59.5, 10, 0] is outside the stadium or in its walls"},
        {"a moving ring that leaves the stadium",
         levelWith("", "[[ring]]\nat = [0, 10, 0]\npath = [[0, 50, 0]]\nspeed = 1\n"),
         "f.toml:3: ring 1's path at [0, 50, 0] is outside the stadium or in its walls"},
        {"a path without a speed", levelWith("", "[[ring]]\nat = [0, 10, 0]\npath = [[0, 20, 0]]\n"),
         "f.toml:3: ring 1: path needs a speed to move along it"},
        {"a facing of nothing", levelWith("", "[[ring]]\nat = [0, 10, 0]\nfacing = [0, 0, 0]\n"),
         "f.toml:5: ring 1: facing must not be [0, 0, 0]"},
        {"a million rings", millionRings, "f.toml:3: 1000 rings are too many (at most 32)"},
        {"an unknown key", levelWith("rnigs = 3\n"), "f.toml:3: unknown key \"rnigs\""},
        {"an unknown key in a ring", levelWith("", "[[ring]]\nat = [0, 10, 0]\nradiu = 2\n"),
         "f.toml:5: ring 1: unknown key \"radiu\""},
        {"no name", "medals = { bronze = 1, silver = 2, gold = 3 }\n[[ring]]\nat = [0, 10, 0]\n",
         "f.toml: name is missing: every level has one"},
        {"no medals", "name = \"x\"\n[[ring]]\nat = [0, 10, 0]\n",
         "f.toml: medals is missing: bronze, silver and gold"},
        {"medals the wrong way round", "name = \"x\"\nmedals = { bronze = 3, silver = 2, gold = 1 }\n",
         "f.toml:2: medals: gold must ask for at least as many goals as silver, and silver as bronze"},
        {"a timed level without its goals", levelWith("scoring = \"time\"\n"),
         "f.toml:1: goals is missing: a timed level says how many"},
        {"goals on a level that counts goals", levelWith("goals = 3\n"),
         "f.toml:3: goals is for scoring = \"time\" only"},
        {"a scoring of another kind", levelWith("scoring = \"most\"\n"),
         "f.toml:3: scoring must be \"any\", \"order\" or \"time\", not \"most\""},
        {"no ring", levelWith("", ""), "f.toml: a level needs at least one [[ring]]"},
        {"Classic's stadium with rings of its own", levelWith("stadium = \"classic\"\n"),
         "f.toml: the classic stadium brings its own rings and windmills: place none, nor blocks"},
        {"a windmill whose blades reach the floor", levelWith("[[windmill]]\nat = [0, 3, 0]\n"),
         "f.toml:3: windmill 1 (its blades' reach) at [0, 3, 0] is outside the stadium or in its walls"},
        {"a player inside a block",
         levelWith("[player]\nat = [0, 10, 20]\n[[block]]\nat = [0, 10, 20]\nsize = [4, 4, 4]\n"),
         "f.toml: the player's start is inside block 1 (line 5)"},
        {"a respawn cube through the roof", levelWith("[ball]\nat = [0, 30, 0]\nspread = 20\n"),
         "f.toml: the ball's respawn cube (spread 20) reaches outside the stadium"},
        {"a lesson of four lines", levelWith("lesson = [\"a\", \"b\", \"c\", \"d\"]\n"),
         "f.toml:3: lesson must be at most three lines of text: [\"...\", \"...\"]"},
    };
    for (const Fault& fault : faults) {
        const LevelReading reading = parseLevel(fault.text, "f.toml");
        // A single fault refuses the whole level; no partly read level comes back.
        EXPECT_FALSE(reading.level) << fault.name;
        // Cuts the message to the expected length before comparing. A message that is too short
        // stays whole and fails the comparison.
        EXPECT_EQ(reading.problem.substr(0, fault.problem.size()), fault.problem) << fault.name;
        // Covers the whole message, including any text after the compared prefix, such as the TOML
        // parser's own words.
        EXPECT_EQ(reading.problem.find('\n'), std::string::npos) << fault.name << ": one line";
    }
}

// Gives each test an empty folder of its own, removed again afterwards. Unlike the level texts
// above, these levels are real files, because the size and the kind of a folder's entry matter
// here.
class LevelFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("vortball-levels-" + std::to_string(getpid()));
        // Removes leftovers first, since a stray .toml file from an earlier run would add an entry
        // and shift the indices the test relies on.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(LevelFolder, ABrokenOrHugeFileIsNamedAndTheOthersLoad) {
    // levelWith names its level "Faulty" even when nothing is wrong with it, which is the name
    // expected below.
    std::ofstream(folder / "a-good.toml") << levelWith("");
    std::ofstream(folder / "b-broken.toml") << "name = \"Broken\"\nmedals = {\n";
    std::ofstream(folder / "notes.txt") << "not a level";
    // A file of 100 MB, none of it read.
    { std::ofstream(folder / "c-huge.toml"); }
    // resize_file needs a file that exists, so the line above creates an empty one and closes it.
    // Growing it this way spares the test from writing 104857600 bytes itself, far over the limit
    // of 65536.
    std::filesystem::resize_file(folder / "c-huge.toml", std::uintmax_t{100} * 1024 * 1024);
    // The ending matches but there is no file to read. It still gets an entry, one without a
    // level.
    std::filesystem::create_directory(folder / "d-folder.toml");

    const std::vector<LevelFile> files = readLevelFolder(folder.string());
    // The letters a to d fix the order, so each index below belongs to a known file. notes.txt
    // gives no entry at all, not even one with a problem.
    ASSERT_EQ(files.size(), 4u) << "only .toml files, in name order";
    ASSERT_TRUE(files[0].reading.level) << files[0].reading.problem;
    EXPECT_EQ(files[0].reading.level->name, "Faulty");
    // The message starts with the file's bare name, without the folder's path. Only its start is
    // checked, as the rest is the parser's.
    EXPECT_EQ(files[1].reading.problem.rfind("b-broken.toml:2: is not TOML", 0), 0u) << files[1].reading.problem;
    EXPECT_EQ(files[2].reading.problem, "c-huge.toml: is larger than 65536 bytes");
    EXPECT_FALSE(files[3].reading.level) << "a folder named like a level";
    // A folder that does not exist gives an empty list, the same as one without levels.
    EXPECT_TRUE(readLevelFolder((folder / "none").string()).empty());
}

}  // namespace
