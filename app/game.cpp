// The frame loop and shutdown.
#include "app/game.h"

#include "core/clock.h"
#include "app/frame.h"
#include "app/frame_events.h"
#include "app/frame_stats.h"
#include "app/game_sound.h"
#include "app/game_rules.h"
#include "core/game_state.h"
#include "core/launch_options.h"
#include "app/startup.h"
#include "app/trace.h"
#include "app/world.h"
#include "input/flight_controls.h"
#include "scene/camera_math.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <iostream>

namespace {

void traceFrame(const World& world, long frame, double t, double audioClock) {
    TraceFrame trace;
    trace.frame = frame;
    trace.time = t;
    trace.camera = world.camera->worldPosition();
    trace.front = world.camera->front();
    trace.speed = world.camera->velocity.z;
    trace.ball = world.ball->worldPosition();
    trace.held = gameState.ballHeld;
    trace.flying = gameState.ballInFlight;
    trace.score = gameState.score;
    trace.timeLeft = gameState.timeLeft;
    trace.particles = world.particles->particleCount;
    trace.audio = audioClock;
    std::cerr << traceLine(trace) << '\n';
}

void runMainLoop(GLFWwindow* window, World& world, GameSound& sound) {
    SceneRenderer& renderer = *world.renderer;
    GameEvents events;
    FireworkEvents fireworkEvents(events);
    const glm::vec3 windmills[2] = {world.obstacleParts[0]->worldPosition(), world.obstacleParts[3]->worldPosition()};
    FrameStats stats = startFrameStats(GameClock::now());
    glfwSetWindowTitle(window, initialTitle(windowTitle).c_str());
    glm::vec3 prevBallPosition = world.ball->worldPosition();
    long frame = 0;

    while (!glfwWindowShouldClose(window)) {
        double t = GameClock::now();
        FrameTiming timing = beginFrame(stats, t);
        const FrameSnapshot before = takeSnapshot(world, gameState);
        const double timeLeftBefore = gameState.timeLeft;
        tickCountdown(gameState, timing.deltaTime);
        if (timing.refreshTitle) {
            std::uint32_t particleCount = world.particles->particleCount;
            glfwSetWindowTitle(window, statisticsTitle(windowTitle, gameState.score, gameState.timeLeft,
                                                       particleCount, timing.fps, stats.numUpdate,
                                                       timing.meanFrameTime)
                                           .c_str());
        }

        glfwPollEvents();
        if (!gameState.gameOver) processMovementKeys(window, timing.deltaTime);

        setCameraMatrices(renderer);
        prevBallPosition = gameStep(world, gameState, timing.deltaTime, GameClock::now(), prevBallPosition);
        world.camera->update(timing.deltaTime);
        eventsBetween(before, takeSnapshot(world, gameState), timing.deltaTime, windmills, events);
        sound.frame(world, gameState, events, t, timeLeftBefore);
        events.clear();
        if (traceEnabled()) traceFrame(world, ++frame, t, sound.clock());

        sceneRoot->animate();
        sceneRoot->collect(renderer, glm::mat4(1.0f));
        renderFrame(world, timing.deltaTime);

        glfwSwapBuffers(window);
    }
}

}  // namespace

void setCameraMatrices(SceneRenderer& renderer) {
    std::shared_ptr<Camera> camera = Camera::activeCamera();
    if (!camera) {
        renderer.projection = glm::mat4(1.0f);
        return;
    }
    float aspect = static_cast<float>(launchOptions.windowWidth) / static_cast<float>(launchOptions.windowHeight);
    renderer.projection = cameraProjection(camera->fov, aspect, camera->nearPlane, camera->farPlane);
    renderer.view = camera->viewMatrix();
}

int runGame(int argc, char** argv) {
    GLFWwindow* window = startUp(argc, argv);
    std::unique_ptr<World> world = setUpWorld();
    glfwGetFramebufferSize(window, &world->renderer->outputWidth, &world->renderer->outputHeight);
    runtimeSettings.muted = launchOptions.mute;
    {
        GameSound sound;
        runMainLoop(window, *world, sound);
    }

    std::cout << "Game Over!\nScore: " << gameState.score << "\n\n" << std::flush;
    glfwSwapBuffers(window);
    glfwTerminate();
    world.reset();
    sceneRoot.reset();
    return 0;
}
