// Start-up sequence.
#include "app/startup.h"

#include "app/command_line.h"
#include "core/data_folder.h"
#include "core/fatal.h"
#include "app/gl_debug.h"
#include "check/check_replay.h"
#include "game/simulation.h"
#include "game/rules_fingerprint.h"
#include "app/trace.h"
#include "app/window_input.h"
#include "app/world.h"
#include "app/online_setup.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "files/kept_games.h"
#include "files/replay_files.h"
#include "files/user_files.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// A software driver allocates and frees its binning memory in every pass of every frame. glibc
// gave it back to the kernel each time, and the next pass faulted it in again: about 1,500 page
// faults a frame at 1280 x 960, and the kept shadow map's pass took twice as long. Freed memory
// up to 32 MiB now stays with the process, and blocks up to that size come from the heap.
void keepFreedMemory() {
#ifdef __GLIBC__
    const int keep = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, keep);
    mallopt(M_TRIM_THRESHOLD, keep);
#endif
}

// GLFW's own description of its latest error, which says why (no display, no such context).
std::string glfwReason() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description ? description : "";
}

// The message the player knows, then the reason on the next line when there is one.
[[noreturn]] void fatalWithReason(const std::string& message, const std::string& reason) {
    fatalError(reason.empty() ? message : message + "\n" + reason);
}

}  // namespace

std::string resolveReplayPath(const std::string& path) {
    if (path != "best") return path;
    std::vector<std::string> report;
    const BestReplay best = bestReplay(scoreStorePath(), std::cerr, &report);
    traceStoreReport(report);
    if (best.path.empty()) fatalError(best.problem);
    return best.path;
}

int printReplayCheck(const RulesWorld& rules, const Replay& replay) {
    std::cout << verdictLine(checkReplay(rules, replay)) << std::endl;
    return 0;
}

void parseCommandLine(int argc, char** argv) {
    std::vector<std::string> warnings;
    const CommandLineResult result = readCommandLine(argc, argv, warnings);
    for (const std::string& warning : warnings) std::cerr << warning << '\n';
    if (result.exitNow) {
        std::cout << result.outputText << std::flush;
        std::exit(0);
    }
    if (!result.ok) {
        std::cerr << result.errorText << std::flush;
        pauseAndExit();
    }
    changeLaunchOptions([&](LaunchOptions& options) { options = result.options; });
    // A check and the scores' listing open no window, and their lines are all they print.
    if (!launchOptions.check && !launchOptions.listScores && launchOptions.submitPath.empty() &&
        launchOptions.checkLevelPath.empty()) {
        std::cout << startLine(launchOptions) << std::flush;
    }
}

namespace {

// --submit FILE: a recorded game sent to the world's board, checked here first for the end it
// claims; the board's verdict in one line. 0 when the board answered, 1 when it was not sent.
int submitRecordedGame(const std::string& path) {
    const RulesWorld rules = requireRulesWorld(launchOptions.mouseSensitivity);
    ReplayReading reading = readPlayableReplay(fromLaunchDirectory(path), rulesFingerprint(rules));
    if (!reading.replay) {
        std::cout << "World: not sent: " << replayProblemLine(path, reading.problem) << std::endl;
        return 1;
    }
    const ReplayVerdict verdict = checkReplay(rules, *reading.replay);
    const BoardClient board(launchOptions.serverUrl);
    const Joined joined = joinBoardAs(board, boardPlayerName(launchOptions), !launchOptions.playerName.empty());
    if (!joined.problem.empty()) {
        std::cout << "World: not sent: " << joined.problem << std::endl;
        return 1;
    }
    const RankedRun run = runForSeed(board, joined.token, reading.replay->seed);
    if (!run.problem.empty()) {
        std::cout << "World: not sent: " << run.problem << std::endl;
        return 1;
    }
    const std::string line = sendRankedGame(board, joined.token, run.run, encodeReplay(*reading.replay), verdict.score,
                                            hashText(verdict.stateHash));
    std::cout << line << std::endl;
    return line.rfind("World: rank", 0) == 0 || line.rfind("World: refused", 0) == 0 ? 0 : 1;
}

}  // namespace

Launch prepareLaunch(int argc, char** argv) {
    parseCommandLine(argc, argv);
    Launch launch;
    if (launchOptions.listScores) {
        std::vector<std::string> report;
        launch.exitStatus = listScores(scoreStorePath(), std::cout, std::cerr, &report);
        traceStoreReport(report);
        return launch;
    }
    enterDataFolder();
    if (!launchOptions.checkLevelPath.empty()) {
        launch.exitStatus = checkLevelFile(fromLaunchDirectory(launchOptions.checkLevelPath), std::cout, std::cerr);
        return launch;
    }
    launch.levels = loadLevels();
    if (!launchOptions.levelName.empty()) {
        if (!launch.levels.find(launchOptions.levelName)) {
            std::string names;
            for (const KnownLevel& known : launch.levels.levels())
                names += (names.empty() ? "" : ", ") + known.level.name;
            fatalError("ERROR: No level \"" + launchOptions.levelName + "\": the levels are " + names);
        }
        launch.level = launchOptions.levelName;
    }
    if (!launchOptions.submitPath.empty()) {
        launch.exitStatus = submitRecordedGame(launchOptions.submitPath);
        return launch;
    }
    // A ranked game asks for its run before the window opens: without one the game is not ranked.
    if (launchOptions.ranked) {
        std::string problem;
        WorldGame ranked = prepareRankedGame(launchOptions.serverUrl, boardPlayerName(launchOptions),
                                             !launchOptions.playerName.empty(), problem);
        if (problem.empty()) {
            launch.ranked = std::move(ranked);
        } else {
            std::cout << "World: not ranked: " << problem << std::endl;
        }
    }
    if (playsOnline(launchOptions) && launchOptions.replayPath.empty()) {
        launch.world = std::make_unique<WorldLink>(
            worldSetupFor(launchOptions, requireRulesWorld(launchOptions.mouseSensitivity)));
    }
    // A replay that cannot be played (damaged, or of other rules) is reported before any window
    // opens.
    if (!launchOptions.replayPath.empty()) {
        const std::string path = resolveReplayPath(launchOptions.replayPath);
        ReplayReading reading = readReplayFile(fromLaunchDirectory(path));
        if (!reading.replay) fatalError(replayProblemLine(path, reading.problem));
        // Played on its own level, which this machine must have in the form it was played in.
        std::string problem;
        const std::optional<RulesWorld> rules = replayWorld(launch.levels, *reading.replay, problem);
        if (!rules) fatalError(problem.rfind("ERROR", 0) == 0 ? problem : replayProblemLine(path, problem));
        launch.replay = std::move(reading.replay);
        if (launchOptions.check) launch.exitStatus = printReplayCheck(*rules, *launch.replay);
    }
    return launch;
}

LevelLibrary loadLevels() {
    std::vector<std::string> problems;
    LevelLibrary levels = LevelLibrary::load(gameDataFolder() + "/levels", problems);
    for (const std::string& problem : problems) std::cerr << "ERROR::LEVEL:: " << problem << '\n';
    std::cerr << std::flush;
    return levels;
}

StartedGame openGame(const std::function<void()>& windowOpened) {
    StartedGame started;
    started.window = openGameWindow();
    if (windowOpened) windowOpened();
    started.world = setUpWorld(launchOptions.mouseSensitivity);
    glfwGetFramebufferSize(started.window, &started.world->renderer->outputWidth,
                           &started.world->renderer->outputHeight);
    return started;
}

GLFWwindow* openGameWindow() {
    keepFreedMemory();
    if (!glfwInit()) fatalWithReason("ERROR: Could not init GLFW", glfwReason());

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    const bool reportGlErrors = glDebugRequested();
    if (reportGlErrors) glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);

    GLFWmonitor* monitor = nullptr;
    if (launchOptions.fullscreen) {
        monitor = glfwGetPrimaryMonitor();
        glfwWindowHint(GLFW_REFRESH_RATE, launchOptions.refreshRate);
    }

    // GLFW asserts on a negative size instead of failing, so such a request never reaches it;
    // the reason then reads as GLFW words it for a zero size.
    GLFWwindow* window = nullptr;
    std::string reason = "Invalid window size " + std::to_string(launchOptions.windowWidth) + "x" +
                         std::to_string(launchOptions.windowHeight);
    if (launchOptions.windowWidth > 0 && launchOptions.windowHeight > 0) {
        glfwGetError(nullptr);  // an earlier, harmless error must not pass for the reason
        window = glfwCreateWindow(launchOptions.windowWidth, launchOptions.windowHeight, windowTitle, monitor, nullptr);
        reason = glfwReason();
    }
    if (!window) {
        glfwTerminate();
        fatalWithReason("ERROR: Could not open window", reason);
    }

    glfwMakeContextCurrent(window);
    // Vsync by default: an unthrottled loop on a real GPU draws thousands of frames nobody sees.
    glfwSwapInterval(launchOptions.vsync ? 1 : 0);

    installWindowInput(window, nullptr);

    // Mouse look needs unbounded cursor coordinates.
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);

    glewExperimental = GL_TRUE;
    const GLenum glewStatus = glewInit();
    if (glewStatus != GLEW_OK) {
        glfwTerminate();
        fatalWithReason("Failed to initialize GLEW", reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
    }
    // glewInit asks for the extension string the old way, which a core context rejects.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (reportGlErrors) enableGlErrorReport();

    int framebufferWidth = 0;
    int framebufferHeight = 0;
    glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    // The picture is drawn at the size the window really got.
    if (framebufferWidth > 0 && framebufferHeight > 0) viewSize = ViewSize{framebufferWidth, framebufferHeight};

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    return window;
}
