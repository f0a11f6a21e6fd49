// Every data file the game reads, missing or broken: one line names the file, then the game
// either plays on with its fallback or ends with status 1, and never crashes.
#include "tests/support/game_run.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

enum class Damage { Missing, Garbage, Empty, BallModel, BallModelWithoutNormals, StadiumBounds };
enum class Outcome { Plays, Exits };

struct DataFileCase {
    const char* name;
    std::string file;  // relative to the data folder
    Damage damage;
    Outcome outcome;
    std::vector<std::string> lines;  // each must be the start of a line of the console output
    std::vector<std::string> env = {};
};

std::string garbage() {
    std::mt19937 random(12);
    std::string bytes(4096, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

void damage(const fs::path& file, Damage how) {
    switch (how) {
        case Damage::Missing: fs::remove(file); break;
        case Damage::Garbage: std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage(); break;
        case Damage::Empty: std::ofstream(file, std::ios::trunc).close(); break;
        case Damage::BallModel:  // a model that loads but lacks the expected parts
            fs::copy_file(fs::path(VORTBALL_RUN_DIR) / "_3D/sphere.dae", file, fs::copy_options::overwrite_existing);
            break;
        case Damage::BallModelWithoutNormals: {  // a model that loads, but with no normals stored
            std::ifstream in(fs::path(VORTBALL_RUN_DIR) / "_3D/sphere.dae");
            std::ofstream out(file, std::ios::trunc);
            for (std::string line; std::getline(in, line);) {
                if (line.find("semantic=\"NORMAL\"") == std::string::npos) out << line << '\n';
            }
            break;
        }
        case Damage::StadiumBounds:  // hull data that loads, but fourteen hulls instead of six
            fs::copy_file(fs::path(VORTBALL_RUN_DIR) / "_3D/vortballStadium/bounds_4.dae", file,
                          fs::copy_options::overwrite_existing);
            break;
    }
}

bool hasLineStarting(const std::string& text, const std::string& start) {
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        if (at == 0 || text[at - 1] == '\n') return true;
    }
    return false;
}

class DataFile : public ::testing::TestWithParam<DataFileCase> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vortball-data-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::copy(VORTBALL_RUN_DIR, dir, fs::copy_options::recursive);
        fs::remove_all(dir / "screenshots");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(DataFile, IsNamedAndHandled) {
    const DataFileCase& c = GetParam();
    ASSERT_TRUE(fs::exists(dir / c.file)) << c.file;
    damage(dir / c.file, c.damage);

    // A small window: the files are under test, not the frame.
    GameRun run = playToFirstFrame(VORTBALL_EXECUTABLE, dir.string(), {"-w", "320", "-h", "240"}, c.env);
    ASSERT_TRUE(run.exited) << "the game hung\n" << run.out << run.err;
    std::string console = run.out + run.err;
    for (const std::string& line : c.lines) EXPECT_TRUE(hasLineStarting(console, line)) << line << "\n" << console;
    if (c.outcome == Outcome::Plays) {
        EXPECT_TRUE(run.reachedFrame) << console;
        EXPECT_EQ(run.exitStatus, 0) << console;
        EXPECT_NE(run.out.find("Game Over!\nScore: 0\n\n"), std::string::npos) << run.out;
    } else {
        EXPECT_FALSE(run.reachedFrame);
        EXPECT_EQ(run.exitStatus, 1) << console;
        // The line that says why is the last one.
        ASSERT_FALSE(c.lines.empty());
        const std::string last = c.lines.back() + "\n";
        ASSERT_GE(run.err.size(), last.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - last.size()), last) << run.err;
    }
    // The driver's errors are reported only when asked for.
    bool glReport = !c.env.empty();
    EXPECT_EQ(hasLineStarting(run.err, "ERROR::GL:: "), glReport) << run.err;
}

const std::string stadium = "_3D/vortballStadium/";

// The tables read one case to a few lines, as laid out by hand.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Models, DataFile,
    ::testing::Values(
        DataFileCase{"MissingStadium", stadium + "stadium_9.dae", Damage::Missing, Outcome::Exits,
                     {"ERROR::ASSIMP:: _3D/vortballStadium/stadium_9.dae: ",
                      "ERROR: Could not load model _3D/vortballStadium/stadium_9.dae"}},
        DataFileCase{"EmptyGoalMarkers", stadium + "goal_nulls3.dae", Damage::Empty, Outcome::Exits,
                     {"ERROR::ASSIMP:: _3D/vortballStadium/goal_nulls3.dae: ",
                      "ERROR: Could not load model _3D/vortballStadium/goal_nulls3.dae"}},
        DataFileCase{"GarbageBall", "_3D/sphere.dae", Damage::Garbage, Outcome::Exits,
                     {"ERROR::ASSIMP:: _3D/sphere.dae: ", "ERROR: Could not load model _3D/sphere.dae"}},
        DataFileCase{"ObstacleWithoutParts", stadium + "obstacle2.dae", Damage::BallModel, Outcome::Exits,
                     {"ERROR: The obstacle needs two parts with two parts each: _3D/vortballStadium/obstacle2.dae"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without its walls the stadium cannot be played, and the obstacle's six hulls are paired with
// its six turning parts, so without exactly six it cannot be either.
INSTANTIATE_TEST_SUITE_P(
    Bounds, DataFile,
    ::testing::Values(
        DataFileCase{"MissingStadiumBounds", stadium + "bounds_4.dae", Damage::Missing, Outcome::Exits,
                     {"ERROR::ASSIMP:: _3D/vortballStadium/bounds_4.dae: ",
                      "ERROR: The stadium bounds give no hulls: _3D/vortballStadium/bounds_4.dae"}},
        DataFileCase{"GarbageStadiumBounds", stadium + "bounds_4.dae", Damage::Garbage, Outcome::Exits,
                     {"ERROR::ASSIMP:: _3D/vortballStadium/bounds_4.dae: ",
                      "ERROR: The stadium bounds give no hulls: _3D/vortballStadium/bounds_4.dae"}},
        // Loads, but its one mesh stores no normals, so it gives no hull.
        DataFileCase{"StadiumBoundsWithoutNormals", stadium + "bounds_4.dae", Damage::BallModelWithoutNormals,
                     Outcome::Exits,
                     {"ERROR::HULLS:: ", "ERROR: The stadium bounds give no hulls: _3D/vortballStadium/bounds_4.dae"}},
        DataFileCase{"MissingObstacleBounds", stadium + "obstacle_bounds2.dae", Damage::Missing, Outcome::Exits,
                     {"ERROR::ASSIMP:: _3D/vortballStadium/obstacle_bounds2.dae: ",
                      "ERROR: The obstacle bounds need exactly six hulls: _3D/vortballStadium/obstacle_bounds2.dae"}},
        DataFileCase{"ObstacleBoundsWithFourteenHulls", stadium + "obstacle_bounds2.dae", Damage::StadiumBounds,
                     Outcome::Exits,
                     {"ERROR: The obstacle bounds need exactly six hulls: _3D/vortballStadium/obstacle_bounds2.dae"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Material textures and sprites share one image load, so a broken file of either kind stands for both.
INSTANTIATE_TEST_SUITE_P(
    Images, DataFile,
    ::testing::Values(
        DataFileCase{"MissingTexture", stadium + "textures/grass.png", Damage::Missing, Outcome::Plays,
                     {"ERROR::TEXTURE:: could not load \"_3D/vortballStadium/textures/grass.png\": "}},
        DataFileCase{"GarbageSun", "myTex/sun1.png", Damage::Garbage, Outcome::Plays,
                     {"ERROR::TEXTURE:: could not load \"myTex/sun1.png\": "}},
        DataFileCase{"MissingFlare", "myTex/flare3.png", Damage::Missing, Outcome::Plays,
                     {"ERROR::TEXTURE:: could not load \"myTex/flare3.png\": "}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    FontsAndShaders, DataFile,
    ::testing::Values(
        DataFileCase{"MissingHudFont", "_Fonts/MagicSchoolOne.ttf", Damage::Missing, Outcome::Plays,
                     {"ERROR::FREETYPE: Failed to load font \"_Fonts/MagicSchoolOne.ttf\""}},
        DataFileCase{"MissingBlurShader", "Shaders/gauss.frag", Damage::Missing, Outcome::Plays,
                     {"ERROR::SHADER::FRAGMENT::COMPILATION_FAILED",
                      "ERROR::SHADER:: \"Shaders/gauss.frag\" did not compile"}},
        // Asked for, the driver's own errors about the broken program follow, one line each.
        DataFileCase{"GarbageSceneShaderWithGlReport", "Shaders/blinn_fragment.frag", Damage::Garbage, Outcome::Plays,
                     {"ERROR::SHADER::FRAGMENT::COMPILATION_FAILED",
                      "ERROR::SHADER:: \"Shaders/blinn_fragment.frag\" did not compile", "ERROR::GL:: "},
                     {"VORTBALL_GL_DEBUG=1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A broken sound is named in one line and only that sound is silent, with a device or without
// one (as here: the one line that says so comes too).
INSTANTIATE_TEST_SUITE_P(
    Sounds, DataFile,
    ::testing::Values(DataFileCase{"MissingKick", "_Sounds/kick.wav", Damage::Missing, Outcome::Plays,
                                   {"ERROR::SOUND:: could not load \"_Sounds/kick.wav\": ",
                                    "No audio device: playing without sound"}},
                      DataFileCase{"GarbageMurmur", "_Sounds/murmur.wav", Damage::Garbage, Outcome::Plays,
                                   {"ERROR::SOUND:: could not load \"_Sounds/murmur.wav\": ",
                                    "No audio device: playing without sound"}}),
    [](const auto& info) { return std::string(info.param.name); });

// clang-format on

}  // namespace
