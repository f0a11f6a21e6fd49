// The frame loop, the games played one after another in it, the replays it records and plays,
// the kept scores, the replay check, and shutdown.
#include "app/game.h"

#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/event_listeners.h"
#include "app/fatal.h"
#include "app/fireworks.h"
#include "app/frame.h"
#include "app/frame_stats.h"
#include "app/game_sound.h"
#include "app/pause.h"
#include "app/hud.h"
#include "app/key_input.h"
#include "files/kept_games.h"
#include "files/replay_files.h"
#include "files/score_store.h"
#include "app/simulation.h"
#include "app/startup.h"
#include "app/trace.h"
#include "files/user_files.h"
#include "app/window_mode.h"
#include "app/world.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "input/flight_controls.h"
#include "scene/camera_math.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>

namespace {

// The console line of a game's end: "Game 2 over: score 5".
std::string gameOverLine(int gameNumber, int score) {
    return "Game " + std::to_string(gameNumber) + " over: score " + std::to_string(score);
}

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
    Play(const RulesWorld& start, std::uint64_t seed, int number) : session(start, gameState, seed), number(number) {}

    GameSession session;
    StepClock clock;
    int number;  // the games of this run, counted from 1
    // A new game: recorded until it ends (time is up and no ball can score any more, Enter, or
    // the window closes), then written once and kept.
    std::optional<ReplayRecorder> recorder;
    std::tm startTime{};
    bool ended = false;
    // A replay: its steps in order, then nothing, so the world runs on after the game's end.
    const Replay* replay = nullptr;
    std::size_t replayStep = 0;
    // The viewer's own F6 fireworks in a replay: not the game's events, but heard like them.
    GameEvents viewerFireworks;

    StepInput nextInput() {
        if (replay) return replayStep < replay->steps.size() ? replay->steps[replayStep++] : StepInput{};
        StepInput input = takePendingInput();
        if (recorder && !ended) recorder->add(input);
        return input;
    }
};

// The games of this run, one after another in the same window, and the store they go to.
struct Games {
    World& world;
    std::optional<Play> current;
    std::unique_ptr<ScoreStore> store;  // none: scores are not kept this time
};

void startRecording(Play& play) {
    play.recorder.emplace(play.session.seed(), stepsPerSecond, play.session.world().camera->mouseSensitivity);
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &play.startTime);
}

// Writes the game's replay; returns its path, or empty when it could not be written. --record
// names the first game's file; the games after it go to the replay folder.
std::string saveReplay(const Play& play) {
    std::string path;
    if (!launchOptions.recordPath.empty() && play.number == 1) {
        path = fromLaunchDirectory(launchOptions.recordPath);
    } else {
        const std::string folder = dataHome() + "/vortball/replays";
        path = folder + "/" + replayFileName(play.startTime, gameState.score, folder);
    }
    const std::string failure = play.recorder->save(path);
    if (!failure.empty()) {
        std::cerr << "ERROR::REPLAY:: could not save \"" << path << "\": " << failure << std::endl;
        return "";
    }
    if (traceEnabled()) {
        std::cerr << traceReplayLine({gameState.score, hashText(play.session.stateHash()), play.session.steps(), path})
                  << '\n';
    }
    return path;
}

// The world as it stands, drawn and shown; particles move by deltaTime.
void drawWorld(GLFWwindow* window, World& world, float deltaTime) {
    if (followFramebuffer(window, world)) setCameraMatrices(*world.renderer);
    sceneRoot->animate();
    sceneRoot->collect(*world.renderer, glm::mat4(1.0f));
    renderFrame(world, deltaTime);
    glfwSwapBuffers(window);
}

// A paused game draws its picture only when something on it changed, and otherwise sleeps until
// the window system has an event for it: it takes next to no processor time.
void waitWhilePaused(GLFWwindow* window, World& world, FrameStats& stats) {
    if (takePausedRedraw()) {
        setCameraMatrices(*world.renderer);
        drawWorld(window, world, 0.0f);
    }
    glfwWaitEvents();
    // The time spent paused is no game time: the next frame's time starts now.
    stats.lastFrameTime = GameClock::now();
}

// A played game's end, once: its replay written, its console line, and the game kept with the
// replay's path; the game-over screen's table follows. A game whose countdown had not run out
// was left early and is kept so marked.
void endGame(Games& games) {
    Play& play = *games.current;
    if (play.ended || !play.recorder) return;
    play.ended = true;
    KeptGame game;
    game.replayPath = saveReplay(play);
    game.score = gameState.score;
    game.endedAt = localDateTime();
    game.ranOut = gameState.gameOver;
    game.secondsPlayed = std::min(play.session.time(), gameSeconds);
    std::cout << gameOverLine(play.number, game.score) << std::endl;
    const bool written = games.store && games.store->add(game);
    if (written) game.id = games.store->lastId();
    const bool playAgain = gameOverScores.playAgain;
    gameOverScores = gameOverScoresOf(standingOf(games.store.get(), game, written, gameOverRows));
    gameOverScores.playAgain = playAgain;
}

// A new game in the same window: the world as set up, a new countdown and seed, a new replay.
// Fireworks in the air fly on; what the player did while the last game ended is dropped.
void startNewGame(Games& games) {
    const int number = games.current ? games.current->number + 1 : 1;
    gameState = GameState{};
    takePendingInput();
    games.current.emplace(games.world.rules, freshSeed(), number);
    startRecording(*games.current);
    showGame(games.current->session.world(), games.world);
    gameOverScores = GameOverScores{};
    gameOverScores.playAgain = true;
}

void runMainLoop(GLFWwindow* window, Games& games, GameSound& sound) {
    World& world = games.world;
    SceneRenderer& renderer = *world.renderer;
    FrameStats stats = startFrameStats(GameClock::now());
    glfwSetWindowTitle(window, initialTitle(windowTitle).c_str());
    long frame = 0;
    GameEvents events;

    while (!glfwWindowShouldClose(window)) {
        // Paused, every sound holds where it stands and plays on with the game.
        if (runtimeSettings.paused) {
            sound.pauseAll();
            waitWhilePaused(window, world, stats);
            continue;
        }
        sound.resumeAll();
        double t = GameClock::now();
        FrameTiming timing = beginFrame(stats, t);
        if (timing.refreshTitle) {
            std::uint32_t particleCount = world.particles->particleCount;
            glfwSetWindowTitle(window, statisticsTitle(windowTitle, gameState.score, gameState.timeLeft, particleCount,
                                                       timing.fps, stats.numUpdate, timing.meanFrameTime)
                                           .c_str());
        }

        // The callbacks gather input for the next step; the held keys count for all of this frame's.
        glfwPollEvents();
        if (runtimeSettings.paused) continue;  // P or a lost focus in this poll: not one more step
        readMovementKeys(window);
        // Enter counts once the game is over, and not in a replay.
        if (takePlayAgainRequest() && gameState.gameOver && games.current->recorder) {
            endGame(games);
            startNewGame(games);
            sound.newGame();
        }

        Play& play = *games.current;
        events.clear();
        const double timeLeftBefore = gameState.timeLeft;
        runFrameSteps(
            play.session, play.clock, timing.deltaTime, [&play] { return play.nextInput(); }, events);
        if (play.replay) takePendingInput();  // the viewer's mouse and clicks play no part
        showGame(play.session.world(), world);
        printGoals(events, std::cout);
        launchFireworks(events, *world.particles);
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
        if (gameState.gameOver && !gameState.ballInFlight) endGame(games);

        // What is drawn is the state after the frame's last step.
        setCameraMatrices(renderer);
        if (traceEnabled()) {
            for (const GameEvent& e : events) std::cerr << traceEventLine(e) << '\n';
            traceFrame(world, ++frame, t, sound.clock());
        }

        drawWorld(window, world, timing.deltaTime);
    }
}

// The store for the games of this run; what was done about a damaged or unusable one is said
// once, at the start.
std::unique_ptr<ScoreStore> openScoreStore() {
    std::vector<std::string> notes;
    std::unique_ptr<ScoreStore> store = ScoreStore::open(scoreStorePath(), notes);
    for (const std::string& note : notes) std::cerr << note << '\n';
    std::cerr << std::flush;
    return store;
}

// Games that waited for another game's write get a longer wait at the end: no game follows.
void flushScores(ScoreStore* store) {
    if (!store || store->waiting() == 0) return;
    store->setBusyTimeout(10000);
    const std::size_t waiting = store->waiting();
    if (!store->flush()) {
        std::cerr << "Scores: " << waiting << " game(s) could not be kept: " << store->path()
                  << " stayed in use by another game" << std::endl;
    }
}

// --replay FILE --check: the steps alone, as fast as they run, then the end in one line.
int checkReplay(const Replay& replay) {
    RulesWorld start = loadRulesWorld();
    start.camera->mouseSensitivity = replay.mouseSensitivity;
    GameState state;
    GameSession session(start, state, replay.seed);
    GameEvents events;
    for (const StepInput& input : replay.steps) {
        session.step(input, events);
        events.clear();
    }
    std::cout << "replay: score " << state.score << ", state " << hashText(session.stateHash()) << std::endl;
    return 0;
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

// --replay best: the best kept game's replay, or the line that says why there is none.
std::string resolveReplayPath(const std::string& path) {
    if (path != "best") return path;
    const BestReplay best = bestReplay(scoreStorePath(), std::cerr);
    if (best.path.empty()) fatalError(best.problem);
    return best.path;
}

int runGame(int argc, char** argv) {
    parseCommandLine(argc, argv);
    if (launchOptions.listScores) return listScores(scoreStorePath(), std::cout, std::cerr);
    enterDataFolder();
    // A replay that cannot be played is reported before any window opens.
    std::optional<Replay> replay;
    if (!launchOptions.replayPath.empty()) replay = loadReplayOrExit(resolveReplayPath(launchOptions.replayPath));
    if (launchOptions.check) return checkReplay(*replay);

    GLFWwindow* window = openGameWindow();
    std::unique_ptr<World> world = setUpWorld();
    glfwGetFramebufferSize(window, &world->renderer->outputWidth, &world->renderer->outputHeight);

    Games games{*world, std::nullopt, nullptr};
    GameRandom viewerRandom(freshSeed());
    if (replay) {
        RulesWorld start = world->rules;
        start.camera->mouseSensitivity = replay->mouseSensitivity;
        games.current.emplace(start, replay->seed, 1);
        games.current->replay = &*replay;
        // The viewer's F6 is a firework of its own: the replayed game's random sequence is not touched.
        ParticleSystem* particles = world->particles.get();
        setFireworkRequestHandler([particles, &viewerRandom, &games] {
            Play& play = *games.current;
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
        games.store = openScoreStore();
        startNewGame(games);
    }
    runtimeSettings.muted = launchOptions.mute;
    {
        GameSound sound;
        runMainLoop(window, games, sound);
    }
    endGame(games);
    flushScores(games.store.get());
    setFireworkRequestHandler(nullptr);

    std::cout << "Game Over!\nScore: " << gameState.score << "\n\n" << std::flush;
    glfwSwapBuffers(window);
    glfwTerminate();
    world.reset();
    sceneRoot.reset();
    return 0;
}
