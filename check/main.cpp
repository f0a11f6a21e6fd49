// vortball-check: a recorded game checked without a display, for servers: its rules run on the
// world data, and its end said in the line the game's --check prints.
#include "check/check_replay.h"
#include "check/level_library.h"
#include "check/world_data.h"
#include "core/data_folder.h"
#include "core/version.h"
#include "files/replay_files.h"
#include "game/rules_fingerprint.h"

#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

const char* const usage =
    "Usage: vortball-check FILE\n"
    "Runs a recorded game of Vortball Academy (a .vbreplay file, or - for standard input) on the\n"
    "game's rules and prints how it ended: \"replay: score S, state HASH\".\n"
    "Exit status: 0 checked, 1 the replay or the game's data could not be read, 2 usage.\n";

// At most one replay's bytes from standard input; more is no replay.
ReplayReading readStandardInput() {
    std::string bytes;
    char buffer[65536];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
        if (bytes.size() > maxReplayBytes) return {std::nullopt, "is too large to be a replay"};
    }
    return decodeReplay(bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::cout << usage;
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "vortball-check " << vortballVersion << '\n';
        return 0;
    }
    if (argc != 2 || (argv[1][0] == '-' && argv[1][1] != '\0')) {
        std::cerr << usage;
        return 2;
    }
    const std::string path = argv[1];
    const bool standardInput = path == "-";
    // The file is read from where the checker was started, before it goes to the data.
    const ReplayReading reading = standardInput ? readStandardInput() : readReplayFile(path);
    if (!reading.replay) {
        std::cerr << replayProblemLine(standardInput ? "standard input" : path, reading.problem) << std::endl;
        return 1;
    }
    enterDataFolder();
    // The course's levels as this build ships them; a level file that is not sound is simply not
    // one of them.
    std::vector<std::string> unsound;
    const LevelLibrary library = LevelLibrary::load("", unsound);
    std::string problem;
    const std::optional<RulesWorld> world = replayWorld(library, *reading.replay, problem);
    if (!world) {
        // The world data's own trouble is said as it is; the replay's, after its name.
        const bool dataProblem = problem.rfind("ERROR", 0) == 0;
        std::cerr << (dataProblem ? problem : replayProblemLine(standardInput ? "standard input" : path, problem))
                  << std::endl;
        return 1;
    }
    std::cout << verdictLine(checkReplay(*world, *reading.replay)) << std::endl;
    return 0;
}
