// The game from start to end: start-up, the modes, the frame loop and shutdown.
#include "app/game.h"

#include "app/frame_stats.h"
#include "app/game_sound.h"
#include "app/heap_log.h"
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/pad_source.h"
#include "app/played_games.h"
#include "core/data_folder.h"
#include "app/screenshot.h"
#include "app/startup.h"
#include "app/window_input.h"
#include "menu/menu_ui.h"
#include "app/world.h"
#include "core/clock.h"
#include "game/game_state.h"
#include "render/runtime_settings.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "files/replay_files.h"
#include "files/user_files.h"
#include "scene/camera_math.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// The pad the game reads: a test's script when VORTBALL_PAD_SCRIPT names one, else GLFW's
// gamepads with the player's own mappings when there are any.
std::unique_ptr<PadSource> openPad() {
    const char* script = std::getenv("VORTBALL_PAD_SCRIPT");
    if (script && *script) {
        std::ifstream file(script);
        std::stringstream text;
        text << file.rdbuf();
        std::string problem = file ? "" : "cannot be read";
        std::vector<PadScriptLine> lines =
            problem.empty() ? parsePadScript(text.str(), problem) : std::vector<PadScriptLine>{};
        if (problem.empty()) return scriptedPadSource(std::move(lines));
        std::cerr << "ERROR::GAMEPAD:: the pad script " << script << " " << problem << std::endl;
    }
    std::vector<std::string> notes;
    std::unique_ptr<PadSource> pad = glfwPadSource(gameConfigFolder() + "/gamecontrollerdb.txt", notes);
    for (const std::string& note : notes) std::cerr << note << '\n';
    return pad;
}

// --ghost FILE: the game the first game races ("best", the default, is no particular one).
std::shared_ptr<const Replay> raceFromCommandLine(const PlayedGames& games) {
    const std::string& path = launchOptions.ghostPath;
    if (path.empty() || path == "best") return nullptr;
    ReplayReading reading = readPlayableReplay(fromLaunchDirectory(path), games.rules());
    if (!reading.replay) {
        std::cerr << replayProblemLine(path, reading.problem) << "; no ghost this game" << std::endl;
        return nullptr;
    }
    return std::make_shared<const Replay>(std::move(*reading.replay));
}

// How the program starts: watching the replay it was given, or playing (racing the ghost it was
// given).
ModeChange firstChange(Launch& launch, const std::optional<PlayedGames>& games, const World& world) {
    if (launch.replay) return {ModeEvent::Watch, std::make_shared<const Replay>(std::move(*launch.replay))};
    ModeChange first{ModeEvent::Race, raceFromCommandLine(*games)};
    if (!launch.level.empty()) first.level = world.levels.find(launch.level);
    return first;
}

// What the player is about to see, menus included, goes into the screenshot F12 asked for; then
// it is shown.
void showFrame(ModeContext& context) {
    if (context.screenshotRequested) {
        context.screenshotRequested = false;
        int width = 0, height = 0;
        glfwGetFramebufferSize(context.window, &width, &height);
        takeScreenshot(width, height, context.world->switches);
    }
    glfwSwapBuffers(context.window);
}

// Poll, the current mode's update, draw, swap; a still mode (paused) draws only when its picture
// changed and sleeps until the window system has an event for it.
void runMainLoop(ModeContext& context) {
    GLFWwindow* window = context.window;
    context.stats = startFrameStats(GameClock::now());
    HeapLog heap;
    std::uint64_t worldChanges = 0;
    glfwSetWindowTitle(window, initialTitle(windowTitle).c_str());

    while (!glfwWindowShouldClose(window) && !context.modes.quitting()) {
        heap.sample();
        if (context.modes.current().still()) {
            updatePad(context);
            // What the world's board answered meanwhile shows in the menu.
            const WorldLink* online = context.games ? context.games->world() : nullptr;
            if (online && online->changes() != worldChanges) {
                worldChanges = online->changes();
                context.menus->wantFrames();
            }
            if (context.modes.current().draw(context, 0.0f)) showFrame(context);
            // A menu settles within a frame or two of its input; then the loop sleeps, waking
            // often enough for a pad's buttons, which the window system does not report, and for
            // the board's answers, which arrive on threads of their own.
            if (context.menus->wantsFrames()) {
                glfwPollEvents();
            } else if (context.padBefore) {
                glfwWaitEventsTimeout(1.0 / 30.0);
            } else if (online) {
                glfwWaitEventsTimeout(0.1);
            } else {
                glfwWaitEvents();
            }
            continue;
        }
        const FrameTiming timing = beginFrame(context.stats, GameClock::now());
        if (timing.refreshTitle) {
            static const GameState noGame;
            const GameState* shown = context.modes.shownGame(context);
            const GameState& game = shown ? *shown : noGame;
            glfwSetWindowTitle(
                window, statisticsTitle(windowTitle, game.score, game.timeLeft, context.world->particles->particleCount,
                                        timing.fps, context.stats.numUpdate, timing.meanFrameTime)
                            .c_str());
        }
        // The callbacks gather input for the next step and may change the mode.
        glfwPollEvents();
        updatePad(context);
        Mode& mode = context.modes.current();
        if (mode.still()) continue;  // paused in this poll: not one more step
        mode.update(context, timing);
        if (context.modes.current().draw(context, timing.deltaTime)) showFrame(context);
    }
}

}  // namespace

int runGame(int argc, char** argv) {
    Launch launch = prepareLaunch(argc, argv);
    if (launch.exitStatus) return *launch.exitStatus;
    StartedGame started = openGame();
    World& world = *started.world;
    world.levels = std::move(launch.levels);
    world.level = world.levels.find(classicLevelName);

    std::optional<PlayedGames> games;
    if (!launch.replay) {
        games.emplace(world, openScoreStore());
        if (launch.ranked) games->playRanked(*launch.ranked);
        if (launch.world) games->goOnline(std::move(launch.world));
    }
    world.switches.muted = launchOptions.mute;
    {
        GameSound sound;
        MenuUi menus(started.window, "_Fonts/MagicSchoolOne.ttf");
        ModeContext context;
        context.window = started.window;
        context.world = &world;
        context.sound = &sound;
        context.games = games ? &*games : nullptr;
        context.menus = &menus;
        std::unique_ptr<PadSource> pad = openPad();
        context.pad = pad.get();
        for (auto make : {makePlayingMode, makePausedMode, makeGameOverMode, makeReplayMode, makeKeptGamesMode,
                          makeSettingsMode, makeHelpMode, makeKeysMode, makeAcademyMode}) {
            context.modes.add(make());
        }
        const ModeChange first = firstChange(launch, games, world);
        context.modes.start(context, first.event == ModeEvent::Watch ? ModeId::Replay : ModeId::Playing, first);
        installWindowInput(started.window, &context);
        runMainLoop(context);
        installWindowInput(started.window, nullptr);
    }
    if (games) {
        games->endCurrent();
        games->flush();
    }

    std::cout << "Game Over!\nScore: " << (games ? games->state().score : 0) << "\n\n" << std::flush;
    glfwSwapBuffers(started.window);
    glfwTerminate();
    started.world.reset();
    sceneRoot.reset();
    return 0;
}
