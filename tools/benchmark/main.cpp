// Frame benchmark: the real world set-up, then a fixed camera path at a fixed time step, with
// per-pass times from GL timestamp queries and from the wall clock; then the particle update and
// draw at a full list, beside a bare copy of that list measured in the same run.
#include "app/frame.h"
#include "app/game.h"
#include "app/game_state.h"
#include "app/launch_options.h"
#include "app/startup.h"
#include "app/world.h"
#include "particles/particle.h"
#include "particles/particle_system.h"
#include "render/pass_timer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sys/resource.h>
#include <string>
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
    }

    void end(RenderPass pass) override {
        Open& open = open_[pass];
        GLuint endQuery = 0;
        glGenQueries(1, &endQuery);
        glQueryCounter(endQuery, GL_TIMESTAMP);
        glFinish();
        wall_[pass].push_back(millisecondsSince(open.wallStart));
        GLuint64 start = 0, stop = 0;
        glGetQueryObjectui64v(open.startQuery, GL_QUERY_RESULT, &start);
        glGetQueryObjectui64v(endQuery, GL_QUERY_RESULT, &stop);
        gpu_[pass].push_back(static_cast<double>(stop - start) / 1e6);
        glDeleteQueries(1, &open.startQuery);
        glDeleteQueries(1, &endQuery);
    }

    const std::map<RenderPass, std::vector<double>>& gpu() const { return gpu_; }
    const std::map<RenderPass, std::vector<double>>& wall() const { return wall_; }

private:
    struct Open {
        GLuint startQuery = 0;
        WallClock::time_point wallStart;
    };
    std::map<RenderPass, Open> open_;
    std::map<RenderPass, std::vector<double>> gpu_;
    std::map<RenderPass, std::vector<double>> wall_;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void printRow(const char* name, const std::vector<double>& gpu, const std::vector<double>& wall) {
    std::printf("%-12s %10.2f %10.2f %10.2f %10.2f\n", name, percentile(gpu, 0.5), percentile(gpu, 0.95),
                percentile(wall, 0.5), percentile(wall, 0.95));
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

// ---- The particle row: update and draw at a full list, beside a bare copy of the same list ----

// A compute pass that only moves each record to the slot an atomic counter hands out: the floor
// under any update of a million 96-byte records through the counter.
const char* bareCopySource = R"(#version 430 core
layout(local_size_x = 128, local_size_y = 1, local_size_z = 1) in;
struct Record { vec4 a; vec4 b; vec4 c; vec4 d; vec4 e; ivec4 f; };
layout(std430, binding = 1) readonly restrict buffer CurrentList { Record current[]; };
layout(std430, binding = 2) writeonly restrict buffer NextList { Record next[]; };
layout(binding = 0, offset = 0) uniform atomic_uint written;
layout(binding = 0, offset = 4) uniform atomic_uint inputCount;
void main() {
    uint index = gl_GlobalInvocationID.x;
    if (index >= atomicCounter(inputCount)) return;
    next[atomicCounterIncrement(written)] = current[index];
}
)";

GLuint buildBareCopy() {
    GLuint shader = glCreateShader(GL_COMPUTE_SHADER);
    glShaderSource(shader, 1, &bareCopySource, nullptr);
    glCompileShader(shader);
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) std::printf("The bare copy program did not link.\n");
    return program;
}

// Fills the list the way the game does: 640 fireworks launched at once from a grid over the
// pitch and flown at the fixed step until the list is full, a little after their bursts.
void fillWithFireworks(ParticleSystem& particles, float timeStep) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 640; ++i) {
        float x = -50.0f + 100.0f * static_cast<float>(i % 32) / 31.0f;
        float z = -30.0f + 60.0f * static_cast<float>(i / 32) / 19.0f;
        particles.spawnParticle(x, 10.0f, z, 0.0f, 70.0f + 7.0f * unit(generator), 0.0f, 1.0f, 0.9f, 0.85f);
    }
    for (float t = 0.0f; t < 4.0f && particles.particleCount < particleCapacity; t += timeStep) {
        particles.updateParticles(timeStep);
        particles.useBuf1 = !particles.useBuf1;  // what the draw does, without drawing
    }
}

// Milliseconds of processor time this process has used, in all its threads (llvmpipe's too).
double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

struct Timings {
    std::vector<double> gpu;
    std::vector<double> wall;
    std::vector<double> cpu;
};

// One measurement of work: GL timestamps around it, the wall clock with the GPU idle at both
// ends, and the processor time spent, which other programs on the machine disturb least.
template <typename Work>
void measure(Timings& timings, Work work) {
    glFinish();
    GLuint queries[2] = {0, 0};
    glGenQueries(2, queries);
    glQueryCounter(queries[0], GL_TIMESTAMP);
    WallClock::time_point start = WallClock::now();
    double cpuStart = processorMilliseconds();
    work();
    glQueryCounter(queries[1], GL_TIMESTAMP);
    glFinish();
    timings.cpu.push_back(processorMilliseconds() - cpuStart);
    timings.wall.push_back(millisecondsSince(start));
    GLuint64 begin = 0, end = 0;
    glGetQueryObjectui64v(queries[0], GL_QUERY_RESULT, &begin);
    glGetQueryObjectui64v(queries[1], GL_QUERY_RESULT, &end);
    timings.gpu.push_back(static_cast<double>(end - begin) / 1e6);
    glDeleteQueries(2, queries);
}

void printParticleRow(const char* name, const Timings& t) {
    std::printf("%-12s %10.2f %10.2f %10.2f %10.2f %10.2f\n", name, percentile(t.gpu, 0.5), percentile(t.gpu, 0.95),
                percentile(t.wall, 0.5), percentile(t.wall, 0.95), percentile(t.cpu, 0.5));
}

// Each round: the bare copy and our update of the same full list through the same host steps
// (only the program differs), then the draw of the updated list into the bloom target, seen
// from the stands. The copy's output is overwritten by the update, so the fireworks go on.
void runParticleRow(World& world, int rounds, float timeStep) {
    ParticleSystem& particles = *world.particles;
    const GLuint emitter = particles.emitterShader.program;
    const GLuint bareCopy = buildBareCopy();
    fillWithFireworks(particles, timeStep);

    SceneRenderer& renderer = *world.renderer;
    glm::mat4 view = glm::lookAt(glm::vec3(55.0f, 6.0f, 30.0f), glm::vec3(0.0f, 40.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    Timings copy, update, draw;
    std::uint32_t smallestCount = particleCapacity;
    for (int round = 0; round < rounds; ++round) {
        particles.emitterShader.program = bareCopy;
        measure(copy, [&] { particles.updateParticles(timeStep); });
        particles.emitterShader.program = emitter;
        measure(update, [&] { particles.updateParticles(timeStep); });
        smallestCount = std::min(smallestCount, particles.particleCount);
        glBindFramebuffer(GL_FRAMEBUFFER, renderer.hdrFramebuffer);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        measure(draw, [&] { particles.drawParticles(view, renderer.projection); });
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    std::printf("\nparticles: a full list of %u, %d rounds (fewest after an update: %u)\n", particleCapacity,
                rounds, smallestCount);
    std::printf("%-12s %10s %10s %10s %10s %10s\n", "pass (ms)", "gpu p50", "gpu p95", "wall p50", "wall p95",
                "cpu p50");
    printParticleRow("bare copy", copy);
    printParticleRow("update", update);
    printParticleRow("draw", draw);
    auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
        return percentile(a, 0.5) / percentile(b, 0.5);
    };
    std::printf("update / bare copy (p50): gpu %.2f, wall %.2f, cpu %.2f\n", ratio(update.gpu, copy.gpu),
                ratio(update.wall, copy.wall), ratio(update.cpu, copy.cpu));
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 200;
    int particleRounds = 10;
    std::vector<char*> gameArguments = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--frames" && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::string(argv[i]) == "--help-page") {
            runtimeSettings.showHelp = true;  // the overlay's longest text
        } else if (std::string(argv[i]) == "--particle-rounds" && i + 1 < argc) {
            particleRounds = std::max(1, std::atoi(argv[++i]));
        } else {
            gameArguments.push_back(argv[i]);
        }
    }
    const float timeStep = 1.0f / 60.0f;

    WallClock::time_point startUpBegin = WallClock::now();
    GLFWwindow* window = startUp(static_cast<int>(gameArguments.size()), gameArguments.data());
    std::unique_ptr<World> world = setUpWorld();
    glfwGetFramebufferSize(window, &world->renderer->outputWidth, &world->renderer->outputHeight);
    glFinish();
    double startUpMs = millisecondsSince(startUpBegin);

    SceneRenderer& renderer = *world->renderer;
    BenchmarkTimer timer;
    renderer.passTimer = &timer;
    std::vector<double> frameWall;
    for (int frame = 0; frame < frames && !glfwWindowShouldClose(window); ++frame) {
        WallClock::time_point frameStart = WallClock::now();
        glfwPollEvents();
        placeCamera(*world->camera, static_cast<float>(frame) * timeStep);
        setCameraMatrices(renderer);
        sceneRoot->collect(renderer, glm::mat4(1.0f));
        renderFrame(*world, timeStep);
        glfwSwapBuffers(window);
        glFinish();
        frameWall.push_back(millisecondsSince(frameStart));
    }

    std::printf("Vortball Academy benchmark: %d frames at %dx%d, fixed step %.4f s\n", frames,
                launchOptions.windowWidth, launchOptions.windowHeight, timeStep);
    std::printf("start-up (window, programs, fonts, models, sun): %.1f ms\n\n", startUpMs);
    std::printf("%-12s %10s %10s %10s %10s\n", "pass (ms)", "gpu p50", "gpu p95", "wall p50", "wall p95");
    for (const auto& [pass, gpu] : timer.gpu()) printRow(passName(pass), gpu, timer.wall().at(pass));
    std::vector<double> frameGpu(frameWall.size(), 0.0);
    for (const auto& [pass, gpu] : timer.gpu()) {
        for (size_t i = 0; i < gpu.size() && i < frameGpu.size(); ++i) frameGpu[i] += gpu[i];
    }
    printRow("whole frame", frameGpu, frameWall);
    runParticleRow(*world, particleRounds, timeStep);
    glfwTerminate();
    world.reset();
    sceneRoot.reset();
    return 0;
}
