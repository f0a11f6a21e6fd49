// Frame benchmark: the real world set-up and the game's own frame along a fixed camera path at a
// fixed time step, each pass timed beside its floor measured in the same run (the same targets and
// geometry drawn with minimal shaders), our CPU time per frame, heap growth and start-up time.
#include "floor.h"

#include "app/frame.h"
#include "app/game.h"
#include "app/game_rules.h"
#include "app/game_state.h"
#include "app/launch_options.h"
#include "app/startup.h"
#include "app/world.h"
#include "render/pass_timer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using WallClock = std::chrono::steady_clock;

double millisecondsSince(WallClock::time_point start) {
    return std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
}

const char* passName(RenderPass pass) {
    switch (pass) {
        case RenderPass::Shadow: return "shadow";
        case RenderPass::Scene: return "scene";
        case RenderPass::SunAndFlares: return "sun+flares";
        case RenderPass::Blur: return "blur";
        case RenderPass::Overlay: return "overlay";
        case RenderPass::Composite: return "composite";
    }
    return "?";
}

// CPU time of every thread of the process: on a software renderer this is the work a pass
// does, whatever share of the cores the other processes leave it.
double processCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Timestamps on the GPU around each pass; the wall clock waits for the GPU at both ends, so
// each pass is measured alone.
class BenchmarkTimer : public PassTimer {
public:
    void begin(RenderPass pass) override {
        glFinish();
        Open& open = open_[pass];
        glGenQueries(1, &open.startQuery);
        glQueryCounter(open.startQuery, GL_TIMESTAMP);
        open.wallStart = WallClock::now();
        open.cpuStart = processCpuMilliseconds();
    }

    void end(RenderPass pass) override {
        Open& open = open_[pass];
        GLuint endQuery = 0;
        glGenQueries(1, &endQuery);
        glQueryCounter(endQuery, GL_TIMESTAMP);
        glFinish();
        wall[pass].push_back(millisecondsSince(open.wallStart));
        work[pass].push_back(processCpuMilliseconds() - open.cpuStart);
        GLuint64 start = 0, stop = 0;
        glGetQueryObjectui64v(open.startQuery, GL_QUERY_RESULT, &start);
        glGetQueryObjectui64v(endQuery, GL_QUERY_RESULT, &stop);
        gpu[pass].push_back(static_cast<double>(stop - start) / 1e6);
        glDeleteQueries(1, &open.startQuery);
        glDeleteQueries(1, &endQuery);
    }

    std::map<RenderPass, std::vector<double>> gpu;
    std::map<RenderPass, std::vector<double>> wall;
    std::map<RenderPass, std::vector<double>> work;

private:
    struct Open {
        GLuint startQuery = 0;
        WallClock::time_point wallStart;
        double cpuStart = 0;
    };
    std::map<RenderPass, Open> open_;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

double median(const std::vector<double>& values) {
    return percentile(values, 0.5);
}

// The median of the frame-by-frame ratios: each pass and its floor ran seconds apart in the
// same frame, so a change of load between frames cancels out.
double pairedRatio(const std::vector<double>& values, const std::vector<double>& floors) {
    std::vector<double> ratios;
    for (size_t i = 0; i < values.size() && i < floors.size(); ++i) {
        if (floors[i] > 0) ratios.push_back(values[i] / floors[i]);
    }
    return median(ratios);
}

// Per frame, the sum over the passes that were timed in it.
std::vector<double> perFrameSum(const std::map<RenderPass, std::vector<double>>& passes) {
    std::vector<double> sum;
    for (const auto& [pass, values] : passes) {
        sum.resize(std::max(sum.size(), values.size()), 0.0);
        for (size_t i = 0; i < values.size(); ++i) sum[i] += values[i];
    }
    return sum;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    file >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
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

// The scripted flight at time t: a lap around the pitch every 200 steps of 1/60 s, looking
// inwards and a little up, with the sun crossing the view for part of the lap.
const float lapSeconds = 200.0f / 60.0f;

void placeCamera(Camera& camera, float t) {
    float angle = t / lapSeconds * 6.2831853f;
    glm::vec3 position(40.0f * std::cos(angle), 14.0f + 4.0f * std::sin(2.0f * angle), 40.0f * std::sin(angle));
    glm::vec3 towardsCentre = glm::normalize(glm::vec3(-position.x, 0.0f, -position.z));
    float yaw = std::atan2(towardsCentre.x, towardsCentre.z);
    camera.transform = glm::rotate(glm::translate(glm::mat4(1.0f), position), yaw, glm::vec3(0, 1, 0));
    camera.pitch = glm::rotate(glm::mat4(1.0f), glm::radians(-20.0f), glm::vec3(1, 0, 0));
}

struct CpuSamples {
    std::vector<double> gameStep, traversal, inPasses, total;
};

// The game's CPU steps of one frame before its rendering, as the loop runs them: countdown,
// camera matrices, game step, camera motion, traversal. Times them into the samples.
void gameWork(World& world, int frame, float timeStep, glm::vec3& prevBallPosition, CpuSamples* samples) {
    WallClock::time_point start = WallClock::now();
    float t = static_cast<float>(frame) * timeStep;
    tickCountdown(gameState, timeStep);
    placeCamera(*world.camera, t);
    setCameraMatrices(*world.renderer);
    prevBallPosition = gameStep(world, gameState, timeStep, t, prevBallPosition);
    world.camera->update(timeStep);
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

// Wall clock (p50, p95, floor p50, floor p95, ratio), then the process's CPU time (p50, floor
// p50, ratio) and the GPU timestamps (p50, floor p50, ratio).
void printPassRow(const char* name, Row wall, Row work, Row gpu) {
    std::printf("%-12s %8.2f %8.2f", name, median(*wall.values), percentile(*wall.values, 0.95));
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

}  // namespace

int main(int argc, char** argv) {
    WallClock::time_point processStart = WallClock::now();
    int frames = 200;
    bool floors = true;
    std::vector<char*> gameArguments = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--frames" && i + 1 < argc) {
            frames = std::max(2, std::atoi(argv[++i]));
        } else if (argument == "--help-page") {
            runtimeSettings.showHelp = true;  // the overlay's longest text
        } else if (argument == "--no-floors") {
            floors = false;  // a quicker run, for the heap over many frames
        } else {
            gameArguments.push_back(argv[i]);
        }
    }
    const float timeStep = 1.0f / 60.0f;
    const int warmUp = 4;  // first uses of each shader variant compile in the driver
    std::string loadAtStart = loadAverage();

    // Start-up as the game does it, up to the first frame on the screen.
    GLFWwindow* window = startUp(static_cast<int>(gameArguments.size()), gameArguments.data());
    glFinish();
    double windowMs = millisecondsSince(processStart);
    WallClock::time_point worldStart = WallClock::now();
    std::unique_ptr<World> world = setUpWorld();
    glfwGetFramebufferSize(window, &world->renderer->outputWidth, &world->renderer->outputHeight);
    glFinish();
    double worldMs = millisecondsSince(worldStart);
    WallClock::time_point firstFrameStart = WallClock::now();
    glm::vec3 prevBallPosition = world->ball->worldPosition();
    gameWork(*world, 0, timeStep, prevBallPosition, nullptr);
    renderFrame(*world, timeStep);
    glfwSwapBuffers(window);
    glFinish();
    double firstFrameMs = millisecondsSince(firstFrameStart);
    double startUpMs = millisecondsSince(processStart);

    SceneRenderer& renderer = *world->renderer;
    std::unique_ptr<FloorRenderer> floorRenderer;
    if (floors) floorRenderer = std::make_unique<FloorRenderer>(renderer);
    BenchmarkTimer timer, floorTimer;
    CpuTally tally;
    renderer.cpuTally = &tally;
    CpuSamples cpu;
    std::vector<double> frameWall, floorFrameWall;
    double heapAfterWarmUp = 0, residentAfterWarmUp = 0;

    // Even frames time each pass alone (a glFinish around each); odd frames run whole, as the
    // game does. The floor follows the real frame or goes first, in turn, so that neither
    // always inherits the other's caches.
    for (int frame = 1; frame <= frames && !glfwWindowShouldClose(window); ++frame) {
        glfwPollEvents();
        const bool measured = frame > warmUp;
        const bool passesTimed = frame % 2 == 0;
        const bool floorFirst = (frame / 2) % 2 == 1;
        if (frame == warmUp + 1) {
            heapAfterWarmUp = heapKilobytes();
            residentAfterWarmUp = residentMegabytes();
        }

        glFinish();
        tally.spent = {};
        gameWork(*world, frame, timeStep, prevBallPosition, measured ? &cpu : nullptr);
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
            WallClock::time_point start = WallClock::now();
            floorRenderer->render(items, measured && passesTimed ? &floorTimer : nullptr);
            glfwSwapBuffers(window);
            glFinish();
            if (measured && !passesTimed) floorFrameWall.push_back(millisecondsSince(start));
        };
        if (floorFirst) floorFrame();
        realFrame();
        if (!floorFirst) floorFrame();

        if (measured) {
            cpu.inPasses.push_back(std::chrono::duration<double, std::milli>(tally.spent).count());
            cpu.total.push_back(gameMs + cpu.inPasses.back());
        }
    }
    double heapAtEnd = heapKilobytes();
    double residentAtEnd = residentMegabytes();

    std::printf("Vortball Academy benchmark: %d frames at %dx%d, fixed step %.4f s, %d frames of warm-up\n", frames,
                launchOptions.windowWidth, launchOptions.windowHeight, timeStep, warmUp);
    std::printf("machine: %u hardware threads, load average %s at the start, %s at the end\n",
                std::thread::hardware_concurrency(), loadAtStart.c_str(), loadAverage().c_str());
    std::printf("start-up to the first frame: %.1f ms (window and context %.1f, world set-up %.1f, first frame %.1f)\n\n",
                startUpMs, windowMs, worldMs, firstFrameMs);

    std::printf("Each pass alone (glFinish on both sides), %zu frames. floor: the same targets and geometry drawn\n"
                "with minimal shaders in the same frames; ratio: median of the frame-by-frame ratios to the floor.\n"
                "work: CPU time of all the process's threads, the renderer's work whatever the load.\n",
                timer.wall.empty() ? size_t{0} : timer.wall.begin()->second.size());
    std::printf("%-12s %8s %8s %8s %8s %6s %8s %8s %6s %8s %8s %6s\n", "pass (ms)", "wall p50", "p95", "floor", "p95",
                "ratio", "work p50", "floor", "ratio", "gpu p50", "floor", "ratio");
    auto floorOf = [&](std::map<RenderPass, std::vector<double>>& floorValues, RenderPass pass) {
        return floorValues.count(pass) ? &floorValues[pass] : nullptr;
    };
    for (const auto& [pass, wall] : timer.wall) {
        printPassRow(passName(pass), {&wall, floorOf(floorTimer.wall, pass)},
                     {&timer.work[pass], floorOf(floorTimer.work, pass)}, {&timer.gpu[pass], floorOf(floorTimer.gpu, pass)});
    }
    std::vector<double> passSum = perFrameSum(timer.wall), floorSum = perFrameSum(floorTimer.wall);
    std::vector<double> workSum = perFrameSum(timer.work), floorWorkSum = perFrameSum(floorTimer.work);
    std::vector<double> gpuSum = perFrameSum(timer.gpu), floorGpuSum = perFrameSum(floorTimer.gpu);
    printPassRow("sum", {&passSum, floors ? &floorSum : nullptr}, {&workSum, floors ? &floorWorkSum : nullptr},
                 {&gpuSum, floors ? &floorGpuSum : nullptr});

    std::printf("\nWhole frames as the game runs them (game step to the buffer swap, no glFinish between passes), "
                "%zu frames:\n",
                frameWall.size());
    std::printf("%-12s %8.2f %8.2f", "whole frame", median(frameWall), percentile(frameWall, 0.95));
    if (floors) {
        std::printf(" %8.2f %8.2f %6.2f   (floor: the four floors and the swap)\n", median(floorFrameWall),
                    percentile(floorFrameWall, 0.95), pairedRatio(frameWall, floorFrameWall));
    } else {
        std::printf("\n");
    }

    std::printf("\nOur CPU time per frame (ms)      p50      p95\n");
    std::printf("  game step and camera       %8.3f %8.3f\n", median(cpu.gameStep), percentile(cpu.gameStep, 0.95));
    std::printf("  traversal and submit       %8.3f %8.3f\n", median(cpu.traversal), percentile(cpu.traversal, 0.95));
    std::printf("  culling, uniforms, units   %8.3f %8.3f\n", median(cpu.inPasses), percentile(cpu.inPasses, 0.95));
    std::printf("  total                      %8.3f %8.3f   %.2f %% of the whole frame's median\n", median(cpu.total),
                percentile(cpu.total, 0.95), 100.0 * median(cpu.total) / median(frameWall));

    std::printf("\nheap in use: %.0f KiB after the warm-up, %.0f KiB after frame %d (%+.0f KiB); resident %.1f -> %.1f MiB\n",
                heapAfterWarmUp, heapAtEnd, frames, heapAtEnd - heapAfterWarmUp, residentAfterWarmUp, residentAtEnd);

    glfwTerminate();
    world.reset();
    sceneRoot.reset();
    return 0;
}
