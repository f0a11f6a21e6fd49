// The game from start to end: start-up, the modes, the frame loop and shutdown.
#include "app/game.h"

#include "app/frame_stats.h"
#include "app/game_sound.h"
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/played_games.h"
#include "app/startup.h"
#include "app/window_input.h"
#include "app/world.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "scene/camera_math.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <iostream>

namespace {

// Poll, the current mode's update, draw, swap; a still mode (paused) draws only when its picture
// changed and sleeps until the window system has an event for it.
void runMainLoop(ModeContext& context) {
    GLFWwindow* window = context.window;
    context.stats = startFrameStats(GameClock::now());
    glfwSetWindowTitle(window, initialTitle(windowTitle).c_str());

    while (!glfwWindowShouldClose(window) && !context.modes.quitting()) {
        if (context.modes.current().still()) {
            if (context.modes.current().draw(context, 0.0f)) glfwSwapBuffers(window);
            glfwWaitEvents();
            continue;
        }
        const FrameTiming timing = beginFrame(context.stats, GameClock::now());
        if (timing.refreshTitle) {
            glfwSetWindowTitle(window, statisticsTitle(windowTitle, gameState.score, gameState.timeLeft,
                                                       context.world->particles->particleCount, timing.fps,
                                                       context.stats.numUpdate, timing.meanFrameTime)
                                           .c_str());
        }
        // The callbacks gather input for the next step and may change the mode.
        glfwPollEvents();
        Mode& mode = context.modes.current();
        if (mode.still()) continue;  // paused in this poll: not one more step
        mode.update(context, timing);
        if (context.modes.current().draw(context, timing.deltaTime)) glfwSwapBuffers(window);
    }
}

}  // namespace

void setCameraMatrices(SceneRenderer& renderer) {
    std::shared_ptr<Camera> camera = Camera::activeCamera();
    if (!camera) {
        renderer.projection = glm::mat4(1.0f);
        return;
    }
    renderer.projection = cameraProjection(camera->fov, viewSize.aspect(), camera->nearPlane, camera->farPlane);
    renderer.view = camera->viewMatrix();
}

int runGame(int argc, char** argv) {
    Launch launch = prepareLaunch(argc, argv);
    if (launch.exitStatus) return *launch.exitStatus;
    StartedGame started = openGame();
    World& world = *started.world;

    std::optional<PlayedGames> games;
    if (!launch.replay) games.emplace(world, openScoreStore());
    runtimeSettings.muted = launchOptions.mute;
    {
        GameSound sound;
        ModeContext context;
        context.window = started.window;
        context.world = &world;
        context.sound = &sound;
        context.games = games ? &*games : nullptr;
        context.modes.add(makePausedMode());
        if (launch.replay) {
            context.modes.add(makeReplayMode(*launch.replay));
            context.modes.start(context, ModeId::Replay);
        } else {
            context.modes.add(makePlayingMode());
            context.modes.add(makeGameOverMode());
            context.modes.start(context, ModeId::Playing);
        }
        installWindowInput(started.window, &context);
        runMainLoop(context);
        installWindowInput(started.window, nullptr);
    }
    if (games) {
        games->endCurrent();
        games->flush();
    }

    std::cout << "Game Over!\nScore: " << gameState.score << "\n\n" << std::flush;
    glfwSwapBuffers(started.window);
    glfwTerminate();
    started.world.reset();
    sceneRoot.reset();
    return 0;
}
