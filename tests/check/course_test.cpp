// The Academy's course as the build ships it in the run folder: every lesson sound, short and
// taught in two or three lines, and proved by its author's replay, which the real checker plays to
// at least the lesson's gold. A change to the rules under a lesson fails here, naming the lesson
// and what its author's game now comes to (scripts/author_replays.sh plays them again).
#include "check/level_library.h"
#include "files/replay_files.h"
#include "game/level.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// What the checker's verdict line says of the game: its goals, and a timed level's seconds.
std::optional<LevelResult> verdictResult(const std::string& line) {
    LevelResult result;
    char hash[17] = {};
    if (std::sscanf(line.c_str(), "replay: score %d, state %16[0-9a-f]", &result.goals, hash) != 2) return std::nullopt;
    const std::size_t time = line.find(", time ");
    double seconds = 0.0;
    if (time != std::string::npos && std::sscanf(line.c_str() + time, ", time %lf", &seconds) == 1) {
        result.seconds = seconds;
    }
    return result;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// One lesson: short, taught, and its author's replay checked by the real checker to at least gold.
void checkLesson(const KnownLevel& lesson) {
    const Level& level = lesson.level;
    EXPECT_GE(level.rules.timeLimit, 10.0);
    EXPECT_LE(level.rules.timeLimit, 40.0);
    EXPECT_GE(level.lesson.size(), 2u);
    EXPECT_LE(level.lesson.size(), 3u);
    ASSERT_FALSE(lesson.authorReplay.empty()) << "no author's replay beside it";

    // The replay beside the lesson must be of the lesson: the checker plays a replay on the level
    // it names, so one left beside another lesson would prove that one instead.
    const ReplayReading reading = readReplayFile(lesson.authorReplay);
    ASSERT_TRUE(reading.replay) << reading.problem;
    EXPECT_EQ(reading.replay->level, level.name);

    const ProcessResult check = runProcess(
        VORTBALL_CHECK_EXECUTABLE, {std::filesystem::absolute(lesson.authorReplay).string()}, VORTBALL_RUN_DIR, 120.0);
    ASSERT_TRUE(check.exited);
    ASSERT_EQ(check.exitStatus, 0) << check.err;
    const std::optional<LevelResult> result = verdictResult(check.out);
    ASSERT_TRUE(result) << check.out;
    const Medal medal = medalFor(level, *result);
    EXPECT_TRUE(medal >= Medal::Gold)
        << "the author's game on \"" << level.name << "\" now comes to " << resultText(level, *result) << " ("
        << (medal == Medal::None ? "no medal" : medalName(medal))
        << "), short of gold; did a rule change? scripts/author_replays.sh plays it again";
}

TEST(Course, EveryLessonIsShortTaughtAndProvedAtGoldByItsAuthor) {
    std::vector<std::string> problems;
    const LevelLibrary library = LevelLibrary::load("", problems);
    for (const std::string& problem : problems) ADD_FAILURE() << "a lesson is left out: " << problem;
    const std::vector<const KnownLevel*> course = library.course();
    ASSERT_GE(course.size(), 12u) << "the run folder's levels/ holds too few lessons";

    for (const KnownLevel* lesson : course) {
        SCOPED_TRACE(lesson->path + " (\"" + lesson->level.name + "\")");
        checkLesson(*lesson);
    }
}

// The lessons the tests and the game read are the source's: the build copies levels/ whole, and a
// stale copy would test (and ship) an old course.
TEST(Course, TheRunFoldersCourseIsTheSourcesOwn) {
    const std::filesystem::path source = std::filesystem::path(VORTBALL_SOURCE_DIR) / "levels";
    const std::filesystem::path run = std::filesystem::path(VORTBALL_RUN_DIR) / courseFolder;
    std::vector<std::string> sourceNames, runNames;
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        sourceNames.push_back(entry.path().filename().string());
    }
    for (const auto& entry : std::filesystem::directory_iterator(run))
        runNames.push_back(entry.path().filename().string());
    std::sort(sourceNames.begin(), sourceNames.end());
    std::sort(runNames.begin(), runNames.end());
    EXPECT_EQ(runNames, sourceNames);
    for (const std::string& name : sourceNames) {
        EXPECT_TRUE(fileBytes(run / name) == fileBytes(source / name)) << name << " differs in the run folder";
    }
}

}  // namespace
