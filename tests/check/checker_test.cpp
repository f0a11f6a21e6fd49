// The checker for servers: it links none of the window's libraries and refuses what it cannot
// check in one line (the corpus's lines, from any folder, are corpus_test.cpp's).
#include "game/replay_recorder.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"
#include "tests/support/process.h"
#include "tests/support/rules_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// The shared libraries the dynamic loader gives an executable, one "name => path" line each.
std::string sharedLibraries(const std::string& executable) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> ldd(popen(("ldd " + executable).c_str(), "r"), pclose);
    if (!ldd) return text;
    std::array<char, 512> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), ldd.get())) text += line.data();
    return text;
}

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(Checker, LinksNoneOfTheWindowsLibraries) {
    const std::string libraries = sharedLibraries(VORTBALL_CHECK_EXECUTABLE);
    ASSERT_NE(libraries.find("libassimp"), std::string::npos) << "ldd gave nothing to look at:\n" << libraries;
    for (const char* library :
         {"libGL", "libEGL", "libGLEW", "libglfw", "libopenal", "libfreetype", "libsndfile", "libX11", "libSOIL"}) {
        EXPECT_EQ(libraries.find(library), std::string::npos) << library << " in\n" << libraries;
    }
    // Dear ImGui is a static library: its functions would be in the executable itself.
    EXPECT_EQ(fileBytes(VORTBALL_CHECK_EXECUTABLE).find("_ZN5ImGui"), std::string::npos) << "ImGui is linked in";
    // The game itself does link them: the test looks where it should.
    EXPECT_NE(sharedLibraries(VORTBALL_EXECUTABLE).find("libglfw"), std::string::npos);
}

TEST(Checker, RefusesWhatItCannotCheckInOneLine) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("vortball-checker-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::uint64_t rules = rulesFingerprint(dataRulesWorld());
    ReplayRecorder recorder(5, stepsPerSecond, 0.12f, rules + 1);
    recorder.add(StepInput{});
    const std::string other = folder + "/other.vbreplay";
    ASSERT_EQ(saveReplay(recorder.replay(), other), "");
    std::ofstream(folder + "/garbage.vbreplay") << "not a replay";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{other},
         1,
         "ERROR::REPLAY:: \"" + other + "\" was played under rules " + hashText(rules + 1) +
             "; this game's rules are " + hashText(rules) + "\n"},
        {{folder + "/garbage.vbreplay"},
         1,
         "ERROR::REPLAY:: \"" + folder + "/garbage.vbreplay\" is not a Vortball replay (its magic word is missing)\n"},
        {{folder + "/missing.vbreplay"},
         1,
         "ERROR::REPLAY:: \"" + folder + "/missing.vbreplay\" cannot be read: No such file or directory\n"},
        {{}, 2, ""},
        {{"--no-such-option"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "no arguments" : c.arguments[0]);
        const ProcessResult check = runProcess(VORTBALL_CHECK_EXECUTABLE, c.arguments, folder, 60.0);
        ASSERT_TRUE(check.exited);
        EXPECT_EQ(check.exitStatus, c.status);
        EXPECT_EQ(check.out, "");
        if (c.status == 1) {
            EXPECT_EQ(check.err, c.err);
        } else {
            EXPECT_EQ(check.err.rfind("Usage: vortball-check FILE", 0), 0u) << check.err;
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
