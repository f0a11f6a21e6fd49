// The command line: options, their values and the exact texts of each failure.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// One row of the table below: the arguments and the four values expected after parsing them. Rows
// are filled by position, so the order of the fields matters. Each row gives all four values,
// which pins the defaults of 1280, 960, 60 and windowed wherever an option is left out.
struct ParseCase {
    std::vector<std::string> arguments;
    int width, height, refreshRate;
    bool fullscreen;
};

class ParseOptions : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseOptions, FillsTheLaunchOptions) {
    const ParseCase& c = GetParam();
    CommandLineResult result = parseArguments(c.arguments);
    // Stops this row here, showing the parser's own message, so that values from a failed parse
    // are not compared as well.
    ASSERT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(result.options.windowWidth, c.width);
    EXPECT_EQ(result.options.windowHeight, c.height);
    EXPECT_EQ(result.options.refreshRate, c.refreshRate);
    EXPECT_EQ(result.options.fullscreen, c.fullscreen);
}

// Whole numbers for size and refresh rate are read leniently: " 640px" gives 640, "abc" and "-f"
// give 0, and a value too large for an int is held at INT_MAX or INT_MIN. A negative rate of -75
// passes unchanged. When an option is repeated, the later value wins, so 800 then 1024 leaves
// 1024.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptions,
    ::testing::Values(ParseCase{{}, 1280, 960, 60, false},
                      ParseCase{{"-h", "720", "--width", "1024", "-f"}, 1024, 720, 60, true},
                      ParseCase{{"-w", "-f"}, 0, 960, 60, false},  // -f is consumed as the value
                      ParseCase{{"-w", "800", "-w", "1024"}, 1024, 960, 60, false},
                      ParseCase{{"--height", "abc", "-r", "144", "--fullscreen"}, 1280, 0, 144, true},
                      ParseCase{{"-w", " 640px"}, 640, 960, 60, false},
                      ParseCase{{"-w", "99999999999", "-h", "-99999999999"}, INT_MAX, INT_MIN, 60, false},
                      ParseCase{{"--refresh-rate", "-75"}, 1280, 960, -75, false}));

// The text is compared whole, so a changed space, newline or punctuation mark in a message fails
// its row.
struct FailureCase {
    std::vector<std::string> arguments;
    std::string errorText;
};

class ParseFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ParseFailures, GiveTheExactErrorText) {
    CommandLineResult result = parseArguments(GetParam().arguments);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, GetParam().errorText);
}

// Shared by the rows whose message ends with the usage text. It ends in a space with no newline,
// and that ending is part of the comparison. Unknown arguments and errors about sensitivity or
// volume come without it.
const std::string usage =
    "Usage:\n\t-h, --height\t integer value: define height of screen\n"
    "\t-w, --width\t integer value: define width of screen\n"
    "\t-r, --refresh-rate\t integer value: define refreshrate of monitor\n \t-f, --fullscreen ";

// A request for help also comes back as not ok, with the usage alone as its text. Sensitivity and
// volume are strict where width is lenient: "50%" is refused, not read as 50. A missing value and
// a bad one have different messages, and the bad one is quoted after "not".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFailures,
    ::testing::Values(
        FailureCase{{"-w"}, "--width option requires one integer value!\n" + usage},
        FailureCase{{"-w", "800", "--height"}, "--height option requires one integer value!\n" + usage},
        FailureCase{{"-r"}, "--refresh-rate option requires one integer value!\n" + usage},
        FailureCase{{"--help"}, usage}, FailureCase{{"-w", "800", "-f", "--help"}, usage},
        FailureCase{{"-x"}, "unknown argument:-x\n"}, FailureCase{{"-H", "720"}, "unknown argument:-H\n"},
        FailureCase{{"--fullscreen=yes"}, "unknown argument:--fullscreen=yes\n"},
        FailureCase{{"--record"}, "--record option requires one file name!\n" + usage},
        FailureCase{{"-f", "--replay"}, "--replay option requires one file name!\n" + usage},
        FailureCase{{"--check"}, "--check option requires --replay FILE!\n" + usage},
        FailureCase{{"--check", "--record", "a"}, "--check option requires --replay FILE!\n" + usage},
        FailureCase{{"--record", "a", "--replay", "b"}, "--record and --replay cannot be used together!\n" + usage},
        FailureCase{{"--sensitivity"}, "--sensitivity option requires one number from 0.01 to 10!\n"},
        FailureCase{{"--sensitivity", "0"}, "--sensitivity option requires one number from 0.01 to 10, not 0\n"},
        FailureCase{{"--sensitivity", "nan"}, "--sensitivity option requires one number from 0.01 to 10, not nan\n"},
        FailureCase{{"--volume"}, "--volume option requires one whole number from 0 to 100!\n"},
        FailureCase{{"--volume", "101"}, "--volume option requires one whole number from 0 to 100, not 101\n"},
        FailureCase{{"--volume", "-1"}, "--volume option requires one whole number from 0 to 100, not -1\n"},
        FailureCase{{"--volume", "50%"}, "--volume option requires one whole number from 0 to 100, not 50%\n"}));

// The sound options over what the settings file gave.
TEST(SoundOptions, VolumeAndMuteOverTheStartValues) {
    LaunchOptions start;
    start.volume = 30;
    // With no arguments, the start value of 30 must come through instead of the built-in default.
    CommandLineResult kept = parseArguments({}, start);
    EXPECT_EQ(kept.options.volume, 30);
    EXPECT_FALSE(kept.options.mute);
    // The first entry spells out std::pair so that the list's type can be deduced; the others take
    // that type. 0 and 100 are the ends of the allowed range, and 0 must replace the 30 like any
    // other given value.
    for (const auto& [text, volume] : {std::pair{"0", 0}, {"100", 100}, {"75", 75}}) {
        CommandLineResult result = parseArguments({"--volume", text, "--mute"}, start);
        ASSERT_TRUE(result.ok) << result.errorText;
        EXPECT_EQ(result.options.volume, volume);
        EXPECT_TRUE(result.options.mute);
    }
}

TEST(Version, PrintsTheGameAndItsVersionAndEndsWell) {
    // --bogus would be an unknown argument, but parsing ends at --version before reaching it, so
    // the result is still ok.
    CommandLineResult result = parseArguments({"-w", "800", "--version", "--bogus"});
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.exitNow);
    EXPECT_EQ(result.outputText, versionText() + "\n");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The next check asks only for some digit, so a new version number does not break it.
    EXPECT_EQ(versionText().rfind("Vortball Academy ", 0), 0u);
    EXPECT_NE(versionText().find_first_of("0123456789"), std::string::npos);
}

// An empty path means that the option was not given. The last field has a default, so only the row
// for the score list has to set it.
struct ReplayOptionCase {
    std::vector<std::string> arguments;
    std::string record, replay;
    bool check;
    bool scores = false;
};

TEST(ReplayOptions, NameTheFilesTheCheckAndTheScores) {
    // In the row with --check twice, the first is the option and the second is the file name. It
    // passes although --check comes before --replay, so the need for a replay cannot depend on
    // their order.
    const ReplayOptionCase cases[] = {
        {{}, "", "", false},
        {{"--record", "my game.vbreplay", "-w", "640"}, "my game.vbreplay", "", false},
        {{"--replay", "a.vbreplay"}, "", "a.vbreplay", false},
        {{"--check", "--replay", "--check"}, "", "--check", true},  // the value is taken as it stands
        {{"--replay", "a", "--replay", "b", "--check"}, "", "b", true},
        {{"--replay", "best", "--check"}, "", "best", true},  // the game resolves "best" in the store
        {{"--scores"}, "", "", false, true},
    };
    for (const ReplayOptionCase& c : cases) {
        CommandLineResult result = parseArguments(c.arguments);
        // All rows share one test, so a failed parse here also skips the rows after it.
        ASSERT_TRUE(result.ok) << result.errorText;
        EXPECT_EQ(result.options.recordPath, c.record);
        EXPECT_EQ(result.options.replayPath, c.replay);
        EXPECT_EQ(result.options.check, c.check);
        EXPECT_EQ(result.options.listScores, c.scores);
    }
}

TEST(StartLine, ReadsAsTheConsoleShowsIt) {
    EXPECT_EQ(startLine(LaunchOptions{}),
              "Starting game with resolution 1280x960, Monitor refresh-rate set to 60, window-mode\n\n");
    // The braces fill the first four members in the order they are declared: width, height,
    // refresh rate, full screen. Moving those members would change what this line tests.
    EXPECT_EQ(startLine(LaunchOptions{1024, 720, 144, true}),
              "Starting game with resolution 1024x720, Monitor refresh-rate set to 144, fullscreen-mode\n\n");
}

}  // namespace
