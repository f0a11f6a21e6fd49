// The frame loop, the replays it records and plays, the replay check, and shutdown.
#include "app/game.h"

#include "app/data_folder.h"
#include "app/event_listeners.h"
#include "app/fatal.h"
#include "app/fireworks.h"
#include "app/frame.h"
#include "app/frame_stats.h"
#include "app/game_sound.h"
#include "app/replay.h"
#include "app/simulation.h"
#include "app/startup.h"
#include "app/trace.h"
#include "app/user_files.h"
#include "app/world.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/launch_options.h"
#include "input/flight_controls.h"
#include "scene/camera_math.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>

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

// A path the player gave on the command line is read from the folder the game was started in.
std::string fromLaunchDirectory(const std::string& path) {
    const std::filesystem::path p(path);
    return p.is_absolute() ? path : (std::filesystem::path(launchDirectory()) / p).string();
}

Replay loadReplayOrExit(const std::string& path) {
    ReplayReading reading = readReplayFile(fromLaunchDirectory(path));
    if (!reading.replay) fatalError(replayProblemLine(path, reading.problem));
    return std::move(*reading.replay);
}

// Where the steps' input comes from, and where a new game's replay goes.
struct Play {
    Play(World& world, std::uint64_t seed) : session(world, gameState, seed) {}

    GameSession session;
    StepClock clock;
    // A new game: recorded until it ends (time is up and no ball can score any more) or the
    // window closes, then written once.
    std::optional<ReplayRecorder> recorder;
    std::tm startTime{};
    bool saved = false;
    // A replay: its steps in order, then nothing, so the world runs on after the game's end.
    const Replay* replay = nullptr;
    std::size_t replayStep = 0;
    // The viewer's own F6 fireworks in a replay: not the game's events, but heard like them.
    GameEvents viewerFireworks;

    StepInput nextInput() {
        if (replay) return replayStep < replay->steps.size() ? replay->steps[replayStep++] : StepInput{};
        StepInput input = takePendingInput();
        if (recorder && !saved) recorder->add(input);
        return input;
    }
};

void saveReplay(Play& play) {
    if (!play.recorder || play.saved) return;
    play.saved = true;
    std::string path;
    if (!launchOptions.recordPath.empty()) {
        path = fromLaunchDirectory(launchOptions.recordPath);
    } else {
        const std::string folder = dataHome() + "/vortball/replays";
        path = folder + "/" + replayFileName(play.startTime, gameState.score, folder);
    }
    const std::string failure = play.recorder->save(path);
    if (!failure.empty()) {
        std::cerr << "ERROR::REPLAY:: could not save \"" << path << "\": " << failure << std::endl;
        return;
    }
    if (traceEnabled()) {
        std::cerr << traceReplayLine({gameState.score, hashText(play.session.stateHash()), play.session.steps(), path})
                  << '\n';
    }
}

void runMainLoop(GLFWwindow* window, World& world, Play& play, GameSound& sound) {
    SceneRenderer& renderer = *world.renderer;
    FrameStats stats = startFrameStats(GameClock::now());
    glfwSetWindowTitle(window, initialTitle(windowTitle).c_str());
    long frame = 0;
    GameEvents events;

    while (!glfwWindowShouldClose(window)) {
        double t = GameClock::now();
        FrameTiming timing = beginFrame(stats, t);
        if (timing.refreshTitle) {
            std::uint32_t particleCount = world.particles->particleCount;
            glfwSetWindowTitle(window, statisticsTitle(windowTitle, gameState.score, gameState.timeLeft,
                                                       particleCount, timing.fps, stats.numUpdate,
                                                       timing.meanFrameTime)
                                           .c_str());
        }

        // The callbacks gather input for the next step; the held keys count for all of this frame's.
        glfwPollEvents();
        readMovementKeys(window);

        events.clear();
        const double timeLeftBefore = gameState.timeLeft;
        runFrameSteps(play.session, play.clock, timing.deltaTime, [&play] { return play.nextInput(); }, events);
        if (play.replay) takePendingInput();  // the viewer's mouse and clicks play no part
        printGoals(events, std::cout);
        launchFireworks(events, *world.particles);
        if (gameState.gameOver && !gameState.ballInFlight) saveReplay(play);
        // The sound hears the steps' events and, in a replay, the viewer's own fireworks.
        const GameEvents* heard = &events;
        GameEvents withViewer;
        if (!play.viewerFireworks.empty()) {
            withViewer = events;
            withViewer.insert(withViewer.end(), play.viewerFireworks.begin(), play.viewerFireworks.end());
            play.viewerFireworks.clear();
            heard = &withViewer;
        }
        sound.frame(world, gameState, *heard, play.session.time(), timeLeftBefore);

        // What is drawn is the state after the frame's last step.
        setCameraMatrices(renderer);
        if (traceEnabled()) {
            for (const GameEvent& e : events) std::cerr << traceEventLine(e) << '\n';
            traceFrame(world, ++frame, t, sound.clock());
        }

        sceneRoot->animate();
        sceneRoot->collect(renderer, glm::mat4(1.0f));
        renderFrame(world, timing.deltaTime);

        glfwSwapBuffers(window);
    }
}

// --replay FILE --check: the steps alone, as fast as they run, then the end in one line.
int checkReplay(const Replay& replay) {
    std::unique_ptr<World> world = setUpRulesWorld();
    world->camera->mouseSensitivity = replay.mouseSensitivity;
    GameState state;
    GameSession session(*world, state, replay.seed);
    GameEvents events;
    for (const StepInput& input : replay.steps) {
        session.step(input, events);
        events.clear();
    }
    std::cout << "replay: score " << state.score << ", state " << hashText(session.stateHash()) << std::endl;
    world.reset();
    sceneRoot.reset();
    return 0;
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
    prepareLaunch(argc, argv);
    // A replay that cannot be played is reported before any window opens.
    std::optional<Replay> replay;
    if (!launchOptions.replayPath.empty()) replay = loadReplayOrExit(launchOptions.replayPath);
    if (launchOptions.check) return checkReplay(*replay);

    GLFWwindow* window = openGameWindow();
    std::unique_ptr<World> world = setUpWorld();
    glfwGetFramebufferSize(window, &world->renderer->outputWidth, &world->renderer->outputHeight);

    Play play(*world, replay ? replay->seed : freshSeed());
    GameRandom viewerRandom(freshSeed());
    if (replay) {
        play.replay = &*replay;
        world->camera->mouseSensitivity = replay->mouseSensitivity;
        // The viewer's F6 is a firework of its own: the replayed game's random sequence is not touched.
        ParticleSystem* particles = world->particles.get();
        setFireworkRequestHandler([particles, &viewerRandom, &play] {
            const FireworkLaunch launch = fireworkLaunch(viewerRandom.unit());
            launchFirework(*particles, launch);
            GameEvent heard;
            heard.kind = EventKind::Firework;
            heard.step = play.session.steps();
            heard.position = launch.position;
            heard.velocity = launch.velocity;
            heard.colour = launch.colour;
            play.viewerFireworks.push_back(heard);
        });
    } else {
        play.recorder.emplace(play.session.seed(), stepsPerSecond, world->camera->mouseSensitivity);
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &play.startTime);
    }
    runtimeSettings.muted = launchOptions.mute;
    {
        GameSound sound;
        runMainLoop(window, *world, play, sound);
    }
    saveReplay(play);
    setFireworkRequestHandler(nullptr);

    std::cout << "Game Over!\nScore: " << gameState.score << "\n\n" << std::flush;
    glfwSwapBuffers(window);
    glfwTerminate();
    world.reset();
    sceneRoot.reset();
    return 0;
}
