// The frame's work the running modes share.
#include "app/modes/context.h"

#include "app/event_listeners.h"
#include "app/frame.h"
#include "app/game.h"
#include "app/game_sound.h"
#include "app/simulation.h"
#include "app/trace.h"
#include "app/window_mode.h"
#include "app/world.h"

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

}  // namespace

void hearSteps(ModeContext& context, const GameSession& game, const GameEvents& events, double timeLeftBefore,
               const GameEvents& alsoHeard) {
    World& world = *context.world;
    printGoals(events, std::cout);
    launchFireworks(events, *world.particles);
    showGame(game.world(), world);
    if (alsoHeard.empty()) {
        context.sound->frame(world, gameState, events, game.time(), timeLeftBefore);
    } else {
        GameEvents heard = events;
        heard.insert(heard.end(), alsoHeard.begin(), alsoHeard.end());
        context.sound->frame(world, gameState, heard, game.time(), timeLeftBefore);
    }
}

void traceSteps(ModeContext& context, const GameEvents& events, double frameStart) {
    World& world = *context.world;
    // What is drawn is the state after the frame's last step.
    setCameraMatrices(*world.renderer);
    if (traceEnabled()) {
        for (const GameEvent& e : events) std::cerr << traceEventLine(e) << '\n';
        traceFrame(world, ++context.tracedFrames, frameStart, context.sound->clock());
    }
}

void drawWorld(ModeContext& context, float deltaTime, const ModeOverlay& overlay) {
    World& world = *context.world;
    if (followFramebuffer(context.window, world)) setCameraMatrices(*world.renderer);
    sceneRoot->animate();
    sceneRoot->collect(*world.renderer, glm::mat4(1.0f));
    renderFrame(world, deltaTime, {}, overlay);
}
