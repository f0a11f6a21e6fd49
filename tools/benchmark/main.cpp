// Frame benchmark: the real world set-up and the game's own frame along a fixed camera path at a
// fixed time step, with fireworks in the air, each pass timed beside its floor measured in the
// same frames (the same targets and geometry drawn with minimal shaders); our CPU time per frame,
// heap growth, start-up to the first frame; then the particle row at a full list.
#include "floor.h"
#include "audio_row.h"
#include "levers.h"
#include "ghost_row.h"
#include "online_row.h"
#include "menu_row.h"
#include "particle_row.h"
#include "timing.h"
#include "views.h"

#include "game/fireworks.h"
#include "app/frame.h"
#include "app/game.h"
#include "app/event_listeners.h"
#include "game/simulation.h"
#include "game/game_state.h"
#include "render/runtime_settings.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "app/startup.h"
#include "app/world.h"
#include "particles/particle.h"
#include "render/pass_timer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* passName(RenderPass pass) {
    switch (pass) {
        case RenderPass::Shadow: return "shadow";
        case RenderPass::Scene: return "scene";
        case RenderPass::SunAndFlares: return "sun+flares";
        case RenderPass::Blur: return "blur";
        case RenderPass::ParticleUpdate: return "particles";
        case RenderPass::ParticleDraw: return "particle draw";
        case RenderPass::Overlay: return "overlay";
        case RenderPass::Composite: return "composite";
        case RenderPass::Ghost: return "ghost";
    }
    return "?";
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double residentMegabytes() {
    std::ifstream file("/proc/self/statm");
    long size = 0, resident = 0;
    file >> size >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

double heapKilobytes() {
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

// The driver zeroes what it creates: the floor of the start-up is writing the fresh memory of the
// 8192 x 8192 depth map and of both particle lists at their full size, as a set-up that claims
// it all at once must, page faults included. (The game claims the lists' memory as particles fill
// them.)
const std::size_t startUpBytes = std::size_t{8192} * 8192 * sizeof(float) + 2 * particleBufferBytes;

double millisecondsToZeroFreshMemory(std::size_t bytes) {
    WallClock::time_point start = WallClock::now();
    std::unique_ptr<char[]> memory(new char[bytes]);
    std::memset(memory.get(), 0, bytes);
    volatile char sink = memory[bytes - 1];
    (void)sink;
    return millisecondsSince(start);
}

// The scripted flight at time t: a lap around the pitch every 200 steps of 1/60 s, looking
// inwards and a little up, with the sun crossing the view for part of the lap.
const float lapSeconds = 200.0f / 60.0f;

void placeOnLap(Camera& camera, float t) {
    float angle = t / lapSeconds * 6.2831853f;
    glm::vec3 position(40.0f * std::cos(angle), 14.0f + 4.0f * std::sin(2.0f * angle), 40.0f * std::sin(angle));
    glm::vec3 towardsCentre = glm::normalize(glm::vec3(-position.x, 0.0f, -position.z));
    float yaw = std::atan2(towardsCentre.x, towardsCentre.z);
    camera.transform = glm::rotate(glm::translate(glm::mat4(1.0f), position), yaw, glm::vec3(0, 1, 0));
    camera.pitch = glm::rotate(glm::mat4(1.0f), glm::radians(-20.0f), glm::vec3(1, 0, 0));
}

// A firework as a goal launches it, every this many frames: a player scoring every 2.5 s.
const int framesBetweenFireworks = 150;

struct CpuSamples {
    std::vector<double> gameStep, traversal, inPasses, total;
};

// The game's steps for one frame and what they feed, as the loop runs them.
struct Game {
    Game(World& world) : session(world.rules, 1) {}
    GameSession session;
    StepClock clock;
    GameRandom random{2};
    GameEvents events;
};

// The game's CPU work of one frame before its rendering, as the loop runs it: the frame's steps
// and their events, camera matrices, traversal; the camera follows the scripted path. Times
// them into the samples.
// A pose instead of the lap holds the camera there and launches no firework on the timer.
void gameWork(World& world, int frame, float timeStep, Game& game, CpuSamples* samples,
              const CameraPose* pose = nullptr) {
    WallClock::time_point start = WallClock::now();
    float t = static_cast<float>(frame) * timeStep;
    game.events.clear();
    runFrameSteps(
        game.session, game.clock, timeStep, [] { return StepInput{}; }, game.events);
    launchFireworks(game.events, *world.particles);
    showGame(game.session, world);
    if (pose) {
        world.camera->lookFrom(pose->position, pose->target);
    } else {
        placeOnLap(*world.camera, t);
    }
    world.camera->velocity = glm::vec3(0.0f);
    setCameraMatrices(*world.renderer);
    if (!pose && frame % framesBetweenFireworks == 1)
        launchFirework(*world.particles, fireworkLaunch(game.random.unit()));
    double stepMs = millisecondsSince(start);
    start = WallClock::now();
    sceneRoot->animate();
    sceneRoot->collect(*world.renderer, glm::mat4(1.0f));
    double traversalMs = millisecondsSince(start);
    if (samples) {
        samples->gameStep.push_back(stepMs);
        samples->traversal.push_back(traversalMs);
    }
}

struct Row {
    const std::vector<double>* values;
    const std::vector<double>* floors;  // null: the pass has no floor
};

// Wall clock (p50, p95, floor p50, floor p95, ratio), then the processor time (p50, floor p50,
// ratio) and the GPU timestamps (p50, floor p50, ratio).
void printPassRow(const char* name, Row wall, Row work, Row gpu) {
    std::printf("%-13s %8.2f %8.2f", name, median(*wall.values), percentile(*wall.values, 0.95));
    if (wall.floors) {
        std::printf(" %8.2f %8.2f %6.2f", median(*wall.floors), percentile(*wall.floors, 0.95),
                    pairedRatio(*wall.values, *wall.floors));
    } else {
        std::printf(" %8s %8s %6s", "-", "-", "-");
    }
    for (Row row : {work, gpu}) {
        std::printf(" %8.2f", median(*row.values));
        if (row.floors) {
            std::printf(" %8.2f %6.2f", median(*row.floors), pairedRatio(*row.values, *row.floors));
        } else {
            std::printf(" %8s %6s", "-", "-");
        }
    }
    std::printf("\n");
}

void printPassTable(BenchmarkTimer& timer, BenchmarkTimer& floorTimer) {
    std::printf("%-13s %8s %8s %8s %8s %6s %8s %8s %6s %8s %8s %6s\n", "pass (ms)", "wall p50", "p95", "floor", "p95",
                "ratio", "work p50", "floor", "ratio", "gpu p50", "floor", "ratio");
    std::map<RenderPass, std::vector<double>> wall, work, gpu, floorWall, floorWork, floorGpu;
    for (auto& [pass, t] : timer.passes) {
        if (t.wall.empty()) continue;
        Timings* f =
            floorTimer.passes.count(pass) && !floorTimer.passes[pass].wall.empty() ? &floorTimer.passes[pass] : nullptr;
        printPassRow(passName(pass), {&t.wall, f ? &f->wall : nullptr}, {&t.work, f ? &f->work : nullptr},
                     {&t.gpu, f ? &f->gpu : nullptr});
        wall[pass] = t.wall;
        work[pass] = t.work;
        gpu[pass] = t.gpu;
    }
    for (auto& [pass, t] : floorTimer.passes) {
        if (t.wall.empty()) continue;
        floorWall[pass] = t.wall;
        floorWork[pass] = t.work;
        floorGpu[pass] = t.gpu;
    }
    std::vector<double> sums[6] = {perFrameSum(wall),      perFrameSum(floorWall), perFrameSum(work),
                                   perFrameSum(floorWork), perFrameSum(gpu),       perFrameSum(floorGpu)};
    bool floors = !floorWall.empty();
    printPassRow("sum", {&sums[0], floors ? &sums[1] : nullptr}, {&sums[2], floors ? &sums[3] : nullptr},
                 {&sums[4], floors ? &sums[5] : nullptr});
}

// The work behind the times: frames at ten points of the lap with the driver's counters
// around each pass.
void printWorkCounts(World& world, float timeStep, Game& game) {
    SceneRenderer& renderer = *world.renderer;
    WorkCounter counter;
    const int points = 10;
    for (int i = 0; i < points; ++i) {
        gameWork(world, i * 20, timeStep, game, nullptr);
        renderer.passTimer = &counter;
        renderFrame(world, timeStep);
        renderer.passTimer = nullptr;
        glfwSwapBuffers(glfwGetCurrentContext());
    }
    const double pixels = static_cast<double>(viewSize.width) * viewSize.height;
    std::printf("\nWork per frame, the mean of %d frames around the lap (driver counters):\n", points);
    std::printf("%-13s %10s %10s %12s %12s %10s\n", "pass", "vertices", "triangles", "fragments", "samples",
                "frag/pixel");
    for (auto& [pass, counts] : counter.passes) {
        const double n = counts.frames;
        std::printf("%-13s %10.0f %10.0f %12.0f %12.0f %10.2f\n", passName(pass), counts.vertices / n,
                    counts.triangles / n, counts.fragments / n, counts.samples / n, counts.fragments / n / pixels);
    }
}

}  // namespace

int main(int argc, char** argv) {
    WallClock::time_point processStart = WallClock::now();
    int frames = 200;
    int particleRounds = 10;
    bool floors = true;
    int leverFrames = 0;                   // frames per row of the levers' table; 0 for none
    int viewFrames = 20;                   // frames per row of the views' table; 0 for none
    std::string viewPictures;              // a folder for the views' pictures
    bool viewsBefore = false;              // the views also without the newest levers, first
    bool helpPage = false;                 // the help page over every frame
    static char noVsync[] = "--no-vsync";  // frames are measured uncapped
    std::vector<char*> gameArguments = {argv[0], noVsync};
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--frames" && i + 1 < argc) {
            frames = std::max(2, std::atoi(argv[++i]));
        } else if (argument == "--help-page") {
            helpPage = true;  // the overlay's longest text
        } else if (argument == "--particle-rounds" && i + 1 < argc) {
            particleRounds = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--levers" && i + 1 < argc) {
            leverFrames = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--views" && i + 1 < argc) {
            viewFrames = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--view-pictures" && i + 1 < argc) {
            viewPictures = argv[++i];
        } else if (argument == "--views-before") {
            viewsBefore = true;
        } else if (argument == "--no-floors") {
            floors = false;  // a quicker run, for the heap over many frames
        } else {
            gameArguments.push_back(argv[i]);
        }
    }
    const float timeStep = 1.0f / 60.0f;
    const int warmUp = 4;  // the first use of each shader variant compiles it in the driver
    std::string loadAtStart = loadAverage();

    // Start-up as the game does it, up to the first frame on the screen.
    const Launch launch = prepareLaunch(static_cast<int>(gameArguments.size()), gameArguments.data());
    if (launch.exitStatus) return *launch.exitStatus;
    double windowMs = 0.0;
    WallClock::time_point worldStart;
    StartedGame started = openGame([&] {
        glFinish();
        windowMs = millisecondsSince(processStart);
        worldStart = WallClock::now();
    });
    GLFWwindow* window = started.window;
    std::unique_ptr<World> world = std::move(started.world);
    world->switches.showHelp = helpPage;
    glFinish();
    double worldMs = millisecondsSince(worldStart);
    WallClock::time_point firstFrameStart = WallClock::now();
    Game game(*world);
    gameWork(*world, 0, timeStep, game, nullptr);
    renderFrame(*world, timeStep);
    glfwSwapBuffers(window);
    glFinish();
    double firstFrameMs = millisecondsSince(firstFrameStart);
    double startUpMs = millisecondsSince(processStart);
    double zeroingMs = millisecondsToZeroFreshMemory(startUpBytes);

    SceneRenderer& renderer = *world->renderer;
    std::unique_ptr<FloorRenderer> floorRenderer;
    if (floors) floorRenderer = std::make_unique<FloorRenderer>(renderer);
    BenchmarkTimer timer, floorTimer;
    CpuTally tally;
    renderer.cpuTally = &tally;
    CpuSamples cpu;
    std::vector<double> frameWall, floorFrameWall;
    // Heap and resident memory at the end of the warm-up and at four points after it. The
    // samples' room is taken up front, so the benchmark's own records do not count as growth.
    struct MemoryPoint {
        int frame;
        double heapKiB;
        double residentMiB;
    };
    std::vector<MemoryPoint> memory;
    memory.reserve(5);
    const size_t expected = static_cast<size_t>(frames);
    for (std::vector<double>* samples :
         {&cpu.gameStep, &cpu.traversal, &cpu.inPasses, &cpu.total, &frameWall, &floorFrameWall}) {
        samples->reserve(expected);
    }
    for (BenchmarkTimer* t : {&timer, &floorTimer}) {
        for (RenderPass pass :
             {RenderPass::Shadow, RenderPass::Scene, RenderPass::SunAndFlares, RenderPass::Blur,
              RenderPass::ParticleUpdate, RenderPass::ParticleDraw, RenderPass::Overlay, RenderPass::Composite}) {
            for (std::vector<double>* samples : {&t->passes[pass].gpu, &t->passes[pass].wall, &t->passes[pass].work}) {
                samples->reserve(expected);
            }
        }
    }
    std::uint32_t mostParticles = 0;

    // Even frames time each pass alone (a glFinish on both sides); odd frames run whole, as the
    // game does. The floor follows the real frame or goes first, in turn, so that neither
    // always inherits the other's caches.
    int framesRun = 0;  // fewer than asked when the window was closed
    for (int frame = 1; frame <= frames && !glfwWindowShouldClose(window); ++frame) {
        framesRun = frame;
        glfwPollEvents();
        const bool measured = frame > warmUp;
        const bool passesTimed = frame % 2 == 0;
        const bool floorFirst = (frame / 2) % 2 == 1;
        const int afterWarmUp = frame - warmUp - 1;
        if (afterWarmUp >= 0 && afterWarmUp % std::max(1, (frames - warmUp) / 4) == 0 && memory.size() < 4) {
            memory.push_back({frame - 1, heapKilobytes(), residentMegabytes()});
        }

        glFinish();
        tally.spent = {};
        gameWork(*world, frame, timeStep, game, measured ? &cpu : nullptr);
        double gameMs = measured ? cpu.gameStep.back() + cpu.traversal.back() : 0.0;
        std::list<RenderItem> items = renderer.items;  // the scene pass empties the renderer's

        auto realFrame = [&] {
            renderer.passTimer = measured && passesTimed ? &timer : nullptr;
            WallClock::time_point start = WallClock::now();
            renderFrame(*world, timeStep);
            glfwSwapBuffers(window);
            glFinish();
            if (measured && !passesTimed) frameWall.push_back(gameMs + millisecondsSince(start));
        };
        auto floorFrame = [&] {
            if (!floorRenderer) return;
            PassTimer* probe = measured && passesTimed ? &floorTimer : nullptr;
            WallClock::time_point start = WallClock::now();
            floorRenderer->render(items, probe);
            floorRenderer->particleFloor(*world->particles, timeStep, probe);
            glfwSwapBuffers(window);
            glFinish();
            if (measured && !passesTimed) floorFrameWall.push_back(millisecondsSince(start));
        };
        if (floorFirst) floorFrame();
        realFrame();
        if (!floorFirst) floorFrame();
        mostParticles = std::max(mostParticles, world->particles->particleCount);

        if (measured) {
            cpu.inPasses.push_back(std::chrono::duration<double, std::milli>(tally.spent).count());
            cpu.total.push_back(gameMs + cpu.inPasses.back());
        }
    }
    renderer.cpuTally = nullptr;
    renderer.passTimer = nullptr;
    memory.push_back({framesRun, heapKilobytes(), residentMegabytes()});

    std::printf(
        "Vortball Academy benchmark: %d frames at %dx%d, fixed step %.4f s, %d frames of warm-up,\n"
        "a firework every %d frames (at most %u particles)\n",
        framesRun, viewSize.width, viewSize.height, timeStep, warmUp, framesBetweenFireworks, mostParticles);
    std::printf("machine: %u hardware threads, load average %s at the start, %s at the end\n",
                std::thread::hardware_concurrency(), loadAtStart.c_str(), loadAverage().c_str());
    std::printf(
        "start-up to the first frame: %.1f ms (window and context %.1f, world set-up %.1f, first frame %.1f);\n"
        "  its floor, zeroing the %zu MiB of fresh memory the depth map and two full particle lists take: %.1f ms\n\n",
        startUpMs, windowMs, worldMs, firstFrameMs, startUpBytes >> 20, zeroingMs);

    std::printf(
        "Each pass alone (glFinish on both sides), %zu frames. floor: the same targets and geometry drawn\n"
        "with minimal shaders in the same frames; ratio: median of the frame-by-frame ratios to the floor.\n"
        "work: processor time of all the process's threads, the renderer's work whatever the load.\n",
        timer.passes.empty() ? size_t{0} : timer.passes.begin()->second.wall.size());
    printPassTable(timer, floorTimer);

    std::printf(
        "\nWhole frames as the game runs them (game step to the buffer swap, no glFinish between passes), "
        "%zu frames:\n",
        frameWall.size());
    std::printf("%-13s %8.2f %8.2f", "whole frame", median(frameWall), percentile(frameWall, 0.95));
    if (floors) {
        std::printf(" %8.2f %8.2f %6.2f   (floor: the floors and the swap)\n", median(floorFrameWall),
                    percentile(floorFrameWall, 0.95), pairedRatio(frameWall, floorFrameWall));
    } else {
        std::printf("\n");
    }

    std::printf("\nOur CPU time per frame (ms)      p50      p95\n");
    std::printf("  game steps and camera      %8.3f %8.3f\n", median(cpu.gameStep), percentile(cpu.gameStep, 0.95));
    std::printf("  traversal and submit       %8.3f %8.3f\n", median(cpu.traversal), percentile(cpu.traversal, 0.95));
    std::printf("  culling, uniforms, units   %8.3f %8.3f\n", median(cpu.inPasses), percentile(cpu.inPasses, 0.95));
    std::printf("  total                      %8.3f %8.3f   %.2f %% of the whole frame's median\n", median(cpu.total),
                percentile(cpu.total, 0.95), 100.0 * median(cpu.total) / median(frameWall));

    std::printf("\nheap in use (KiB) / resident (MiB) after frame");
    for (const MemoryPoint& point : memory)
        std::printf("  %d: %.0f / %.1f", point.frame, point.heapKiB, point.residentMiB);
    std::printf("\nheap growth after the warm-up: %+.0f KiB over %d frames\n",
                memory.back().heapKiB - memory.front().heapKiB, memory.back().frame - memory.front().frame);

    runAudioRow(*world, framesRun, timeStep, median(frameWall));
    runMenuRows(window, framesRun, median(frameWall));
    runGhostRow(*world, framesRun, 1.0f / 20.0f, median(frameWall));
    runOnlineRow(*world, window, framesRun, timeStep);
    printWorkCounts(*world, timeStep, game);
    if (viewFrames > 0) {
        ViewFrames views;
        views.gameWork = [&](int frame, const CameraPose* pose) {
            gameWork(*world, frame, timeStep, game, nullptr, pose);
        };
        views.floor = floorRenderer.get();
        views.pictures = viewPictures;
        if (viewsBefore) {
            // The same views in the same run without the newest levers: before and after.
            RenderLevers& levers = world->renderer->levers;
            const RenderLevers game = levers;
            levers.coveredTargetsUncleared = false;
            levers.backgroundAboveSkyline = false;
            levers.shadowRegionMergeTexels = firstShadowRegionMergeTexels;
            ViewFrames before = views;
            before.pictures.clear();
            before.title = " before (targets cleared, the sky drawn whole, the kept map's regions merged)";
            runViewTable(*world, viewFrames, timeStep, before);
            levers = game;
            views.title = " as the game draws them";
        }
        runViewTable(*world, viewFrames, timeStep, views);
    }
    if (leverFrames > 0) {
        runLeverTable(*world, leverFrames, timeStep, [&](int frame, const CameraPose* pose) {
            gameWork(*world, frame, timeStep, game, nullptr, pose);
        });
    }
    if (particleRounds > 0) runParticleRow(*world, particleRounds, timeStep);
    glfwTerminate();
    world.reset();
    sceneRoot.reset();
    return 0;
}
