// A named pipe at every path the game reads of the player's files (the settings, the score store
// and its journal, a replay, the best game's replay), through the real executable: each is one
// line naming what stands there, and the game goes on or stops as it would for a damaged file,
// never waiting for a writer that will not come.
#include "files/kept_games.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>

namespace fs = std::filesystem;

namespace {

struct PipeCase {
    const char* name;
    std::function<void(const fs::path& data, const fs::path& config)> make = nullptr;
    std::vector<std::string> arguments;
    int exitStatus = 0;
    std::string err;  // DATA and CONFIG stand for the folders, STAMP for an aside name's time
};

TEST(NamedPipes, AtEveryPathTheGameReadsAreNamedAndNeverWaitedOn) {
    const fs::path base = fs::temp_directory_path() / ("vortball-pipes-" + std::to_string(getpid()));
    const auto pipeAt = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
    };
    // A store whose best game's replay is the pipe.
    const auto bestIsPipe = [&](const fs::path& data, const fs::path&) {
        pipeAt(data / "pipe.vbreplay");
        std::vector<std::string> notes;
        auto store = ScoreStore::open((data / "vortball" / "scores.sqlite").string(), notes);
        ASSERT_TRUE(store);
        KeptGame game;
        game.score = 4;
        game.endedAt = "2026-12-17 10:00:00";
        game.replayPath = (data / "pipe.vbreplay").string();
        ASSERT_TRUE(store->add(game));
    };
    const std::string store = "DATA/vortball/scores.sqlite";
    const std::string newStore = "No games kept yet in " + store + "\n";
    const PipeCase cases[] = {
        {"the settings file",
         [&](const fs::path&, const fs::path& config) { pipeAt(config / "vortball" / "vortball.conf"); },
         {"--scores"},
         0,
         "WARNING::SETTINGS:: CONFIG/vortball/vortball.conf is a named pipe, not a file; the defaults are used\n"},
        {"the score store",
         [&](const fs::path& data, const fs::path&) { pipeAt(data / "vortball" / "scores.sqlite"); },
         {"--scores"},
         0,
         "The score store " + store + " is a named pipe, not a file: kept as " + store +
             ".damaged-STAMP, a new store is started\n"},
        {"the store's journal",
         [&](const fs::path& data, const fs::path& config) {
             bestIsPipe(data, config);
             pipeAt(data / "vortball" / "scores.sqlite-journal");
         },
         {"--scores"},
         0,
         "The score store " + store + " is damaged (its journal is a named pipe): kept as " + store +
             ".damaged-STAMP, a new store is started\n"},
        {"a replay",
         [&](const fs::path& data, const fs::path&) { pipeAt(data / "pipe.vbreplay"); },
         {"--replay", "DATA/pipe.vbreplay", "--check"},
         1,
         "ERROR::REPLAY:: \"DATA/pipe.vbreplay\" is a named pipe, not a file\n"},
        {"the best game's replay",
         bestIsPipe,
         {"--replay", "best", "--check"},
         1,
         "ERROR::REPLAY:: \"DATA/pipe.vbreplay\" is a named pipe, not a file\n"},
    };
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(base);
        const fs::path data = base / "data", config = base / "config";
        fs::create_directories(data);
        fs::create_directories(config);
        c.make(data, config);
        std::vector<std::string> arguments;
        for (const std::string& a : c.arguments)
            arguments.push_back(std::regex_replace(a, std::regex("DATA"), data.string()));
        const ProcessResult run = runGameProcess(
            arguments, 60.0, {"DISPLAY=", "XDG_DATA_HOME=" + data.string(), "XDG_CONFIG_HOME=" + config.string()});
        ASSERT_TRUE(run.exited) << "waited on the pipe";
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        std::string err = std::regex_replace(run.err, std::regex(R"(damaged-\d{8}-\d{6})"), "damaged-STAMP");
        err = std::regex_replace(err, std::regex(data.string()), "DATA");
        err = std::regex_replace(err, std::regex(config.string()), "CONFIG");
        EXPECT_EQ(err, c.err);
        if (c.exitStatus == 0) {
            EXPECT_EQ(std::regex_replace(run.out, std::regex(data.string()), "DATA"), newStore);
        }
    }
    fs::remove_all(base);
}

}  // namespace
