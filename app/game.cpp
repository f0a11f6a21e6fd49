// The frame loop and shutdown.
#include "app/game.h"

#include "app/clock.h"
#include "app/frame_stats.h"
#include "app/game_state.h"
#include "app/launch_options.h"
#include "app/startup.h"
#include "input/flight_controls.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <iostream>

namespace {

void runMainLoop(GLFWwindow* window) {
    FrameStats stats = startFrameStats(GameClock::now());
    glfwSetWindowTitle(window, initialTitle(windowTitle).c_str());
    // Seam: prevBallPosition starts at the ball's world position once the ball exists.

    while (!glfwWindowShouldClose(window)) {
        double t = GameClock::now();
        FrameTiming timing = beginFrame(stats, t);
        tickCountdown(gameState, timing.deltaTime);
        if (timing.refreshTitle) {
            // Seam: the particle count comes from the particle system once it exists.
            std::uint32_t particleCount = 0;
            glfwSetWindowTitle(window, statisticsTitle(windowTitle, gameState.score, gameState.timeLeft,
                                                       particleCount, timing.fps, stats.numUpdate,
                                                       timing.meanFrameTime)
                                           .c_str());
        }

        glfwPollEvents();
        if (!gameState.gameOver) processMovementKeys(window, timing.deltaTime);

        // Seams, in frame order: camera matrices into the renderer; the game step; the camera's
        // update; scene traversal; shadow and scene passes; particles; overlay; composite.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        glfwSwapBuffers(window);
    }
}

}  // namespace

int runGame(int argc, char** argv) {
    GLFWwindow* window = startUp(argc, argv);
    // Seam: the world set-up builds programs, renderer, fonts, models, camera and sun here.
    runMainLoop(window);

    std::cout << "Game Over!\nScore: " << gameState.score << "\n\n" << std::flush;
    glfwSwapBuffers(window);
    glfwTerminate();
    return 0;
}
