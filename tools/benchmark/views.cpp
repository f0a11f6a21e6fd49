// The views' table.
#include "views.h"

#include "floor.h"
#include "timing.h"

#include "app/event_listeners.h"
#include "game/fireworks.h"
#include "app/frame.h"
#include "app/world.h"
#include "core/view_size.h"
#include "files/screenshot_file.h"
#include "particles/particle_system.h"
#include "render/scene_renderer.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>
#include <list>
#include <vector>

namespace {

struct View {
    const char* name = "";
    CameraPose pose;
    bool lap = false;        // the scripted lap instead of the pose
    bool fireworks = false;  // two fireworks in the air, launched 1.25 s apart
};

// The lap first, then the views a player meets: the game's first view (the stands straight
// ahead), the stands from the walkway's side, a windmill from a few metres, up at two
// fireworks, the rings of a goal from the grass and the whole stadium from a corner by the roof.
const View views[] = {
    {"the lap", {}, true, false},
    {"start view", {{15.0f, 15.0f, 0.0f}, {15.0f, 15.0f, 1.0f}}, false, false},
    {"along the stands", {{-40.0f, 8.0f, 33.0f}, {0.0f, 10.0f, 48.0f}}, false, false},
    {"windmill close up", {{16.0f, 13.0f, 3.0f}, {26.0f, 13.0f, 0.0f}}, false, false},
    {"two fireworks", {{15.0f, 3.0f, 15.0f}, {0.0f, 45.0f, 0.0f}}, false, true},
    {"goal rings", {{20.0f, 1.0f, 0.0f}, {42.0f, 10.0f, 0.0f}}, false, false},
    {"under the roof", {{-58.0f, 21.0f, -36.0f}, {20.0f, 0.0f, 10.0f}}, false, false},
};

struct Row {
    std::vector<double> whole, floor;
    BenchmarkTimer passes;
    WorkCounter counts;
};

// Two fireworks as two goals 1.25 s apart launch them, the first burst and the second bursting:
// the list is stepped without drawing up to the row's first frame, 2.5 s after the first launch.
void launchTwoFireworks(ParticleSystem& particles, float timeStep) {
    particles.particleCount = 0;
    const int stepsApart = static_cast<int>(std::lround(1.25f / timeStep));
    launchFirework(particles, fireworkLaunch(0.3f));
    for (int step = 0; step < 2 * stepsApart; ++step) {
        if (step == stepsApart) launchFirework(particles, fireworkLaunch(0.8f));
        particles.updateParticles(timeStep);
        particles.useBuf1 = !particles.useBuf1;  // what the draw does, without drawing
    }
}

void savePicture(const std::string& folder, size_t index) {
    std::vector<unsigned char> pixels(static_cast<size_t>(viewSize.width) * viewSize.height * 4);
    glReadPixels(0, 0, viewSize.width, viewSize.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const std::string path = folder + "/view-" + std::to_string(index) + ".png";
    const std::string error = writePng(path, viewSize.width, viewSize.height, pixels);
    if (!error.empty()) std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
}

}  // namespace

CameraPose startViewPose() {
    return views[1].pose;
}

// Each view in turn: two frames of warm-up, then frames as the game runs them and the floor's,
// in alternating order so that neither always inherits the other's caches; every other turn
// also a frame timed pass by pass, and one frame with the driver's counters.
void runViewTable(World& world, int framesPerView, float timeStep, const ViewFrames& frames) {
    SceneRenderer& renderer = *world.renderer;
    GLFWwindow* window = glfwGetCurrentContext();
    const size_t count = sizeof(views) / sizeof(views[0]);
    std::vector<Row> rows(count);
    int frame = 0;
    for (size_t v = 0; v < count; ++v) {
        const View& view = views[v];
        Row& row = rows[v];
        if (view.fireworks) launchTwoFireworks(*world.particles, timeStep);
        const int warmUp = 2;
        for (int i = -warmUp; i <= framesPerView; ++i) {
            const bool measured = i >= 0 && i < framesPerView;
            const bool counted = i == framesPerView;  // one last frame with the counters
            const CameraPose* pose = view.lap ? nullptr : &view.pose;
            auto realFrame = [&](PassTimer* timer, std::vector<double>* times) {
                glFinish();
                const WallClock::time_point start = WallClock::now();
                frames.gameWork(++frame, pose);
                renderer.passTimer = timer;
                renderFrame(world, timeStep);
                renderer.passTimer = nullptr;
                if (counted && !frames.pictures.empty()) savePicture(frames.pictures, v);
                glfwSwapBuffers(window);
                glFinish();
                if (times) times->push_back(millisecondsSince(start));
            };
            auto floorFrame = [&] {
                if (!frames.floor) return;
                frames.gameWork(++frame, pose);
                std::list<RenderItem> items;
                items.swap(renderer.items);  // as the scene pass would empty them
                glFinish();
                const WallClock::time_point start = WallClock::now();
                frames.floor->render(items, nullptr);
                frames.floor->particleFloor(*world.particles, timeStep, nullptr);
                glfwSwapBuffers(window);
                glFinish();
                if (measured) row.floor.push_back(millisecondsSince(start));
            };
            if (counted) {
                realFrame(&row.counts, nullptr);
                continue;
            }
            const bool floorFirst = i % 2 != 0;
            if (floorFirst) floorFrame();
            realFrame(nullptr, measured ? &row.whole : nullptr);
            if (!floorFirst) floorFrame();
            if (measured && i % 2 == 0) realFrame(&row.passes, nullptr);
        }
        if (view.fireworks) world.particles->particleCount = 0;
    }

    const double pixels = static_cast<double>(viewSize.width) * viewSize.height;
    std::printf(
        "\nThe views%s, each for %d whole frames as the game runs them (game step to the buffer swap) beside\n"
        "the floor of the same frames (ratio: median of the frame-by-frame ratios), then passes timed alone\n"
        "(wall p50) and the driver's counters for the scene pass in one frame; ms:\n",
        frames.title, framesPerView);
    std::printf("%-18s %7s %7s %7s %6s %7s %7s %7s %7s %9s %7s\n", "view", "whole", "p95", "floor", "ratio", "shadow",
                "scene", "compos", "rest", "vertices", "frag/px");
    for (size_t v = 0; v < count; ++v) {
        Row& row = rows[v];
        auto pass = [&](RenderPass p) { return median(row.passes.passes[p].wall); };
        double rest = 0.0;
        for (auto& [p, t] : row.passes.passes) {
            if (p != RenderPass::Shadow && p != RenderPass::Scene && p != RenderPass::Composite) rest += median(t.wall);
        }
        const WorkCounts& scene = row.counts.passes[RenderPass::Scene];
        std::printf("%-18s %7.2f %7.2f", views[v].name, median(row.whole), percentile(row.whole, 0.95));
        if (frames.floor) {
            std::printf(" %7.2f %6.2f", median(row.floor), pairedRatio(row.whole, row.floor));
        } else {
            std::printf(" %7s %6s", "-", "-");
        }
        std::printf(" %7.2f %7.2f %7.2f %7.2f %9.0f %7.2f\n", pass(RenderPass::Shadow), pass(RenderPass::Scene),
                    pass(RenderPass::Composite), rest, scene.vertices, scene.fragments / pixels);
    }
}
