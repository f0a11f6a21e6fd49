// Frame benchmark: the real world set-up, then a fixed camera path at a fixed time step, with
// per-pass times from GL timestamp queries and from the wall clock.
#include "app/frame.h"
#include "app/game.h"
#include "app/game_state.h"
#include "app/launch_options.h"
#include "app/startup.h"
#include "app/world.h"
#include "render/pass_timer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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

}  // namespace

int main(int argc, char** argv) {
    int frames = 200;
    std::vector<char*> gameArguments = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--frames" && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::string(argv[i]) == "--help-page") {
            runtimeSettings.showHelp = true;  // the overlay's longest text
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
    glfwTerminate();
    world.reset();
    sceneRoot.reset();
    return 0;
}
