// Games played with real input before the game's modes became states, kept with the line their
// check printed then: every later build must replay them to the same score and end state, in the
// game's --check and in the checker a server runs, also on a processor without FMA and AVX2. Both
// builds run these: the steps must reach the same bits optimised and under the sanitizers.
#include "tests/support/process.h"
#include "tests/support/rules_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(Corpus, TheGameChecksItsRecordedGamesToTheLinesTheyGaveWhenRecorded) {
    for (const char* environment : {"GLIBC_TUNABLES=", withoutFmaVariants}) {
        for (const RecordedGame& game : recordedGames) {
            SCOPED_TRACE(std::string(game.file) + " " + environment);
            const ProcessResult check =
                runGameProcess({"--replay", corpusPath(game.file), "--check"}, 120.0, {"DISPLAY=", environment});
            ASSERT_TRUE(check.exited);
            EXPECT_EQ(check.exitStatus, 0) << check.err;
            EXPECT_EQ(check.out, game.line);
        }
    }
}

TEST(Corpus, TheCheckerGivesThemTheSameLinesFromAnyFolder) {
    const std::string elsewhere = std::filesystem::temp_directory_path().string();
    for (const char* environment : {"GLIBC_TUNABLES=", withoutFmaVariants}) {
        for (const RecordedGame& game : recordedGames) {
            SCOPED_TRACE(std::string(game.file) + " " + environment);
            const ProcessResult check =
                runProcess(VORTBALL_CHECK_EXECUTABLE, {corpusPath(game.file)}, elsewhere, 60.0, {environment});
            ASSERT_TRUE(check.exited);
            EXPECT_EQ(check.exitStatus, 0) << check.err;
            EXPECT_EQ(check.out, game.line);
            EXPECT_EQ(check.err, "");
        }
    }
    // A server hands it the bytes on its standard input.
    const ProcessResult piped = runProcess(
        "/bin/sh",
        {"-c", std::string("exec \"$0\" - < \"$1\""), VORTBALL_CHECK_EXECUTABLE, corpusPath(recordedGames[0].file)},
        elsewhere, 60.0);
    EXPECT_EQ(piped.out, recordedGames[0].line) << piped.err;
}

}  // namespace
