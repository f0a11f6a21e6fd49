// Draws the README's strips of fireworks: for each kind of shell, one launch seen from the stands
// at three moments (just after the burst, half-way through its stars' lives, their embers),
// through the game's own frame at 1280 x 960; the part of each frame around the shell, taken
// down to half its size, side by side in one PNG per kind. Run from the data folder:
//
//   vortball_firework_strip OUTPUT_FOLDER
#include "app/event_listeners.h"
#include "game/fireworks.h"
#include "app/frame.h"
#include "app/game.h"
#include "app/startup.h"
#include "app/world.h"
#include "core/view_size.h"
#include "files/screenshot_file.h"
#include "particles/firework_shells.h"
#include "particles/particle_system.h"
#include "scene/camera.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const float timeStep = 1.0f / 60.0f;
const int width = 1280, height = 960;
// The part of each frame kept, around the shell (a little above the frame's middle), and the
// size it is taken down to.
const int cropWidth = 720, cropHeight = 600, cropLeft = 280, cropBottom = 240;
const int cellWidth = cropWidth / 2, cellHeight = cropHeight / 2;

// Seconds from the burst to the last star's end, for each kind in the order of the bands.
const std::array<float, shellKindCount> lifeAfterBurst = {1.8f, 2.7f, 1.7f, 2.0f, 2.15f, 2.4f};

// Flies the particles on without drawing, then draws one frame with the last step; RGBA,
// bottom row first.
std::vector<unsigned char> frameAfter(World& world, int steps) {
    ParticleSystem& particles = *world.particles;
    for (int i = 1; i < steps; ++i) {
        particles.updateParticles(timeStep);
        particles.useBuf1 = !particles.useBuf1;  // what the draw does
    }
    SceneRenderer& renderer = *world.renderer;
    setCameraMatrices(renderer);
    sceneRoot->collect(renderer, glm::mat4(1.0f));
    renderFrame(world, timeStep);
    glFinish();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The part kept of the frame, each 2 x 2 block averaged, into cell `column` of the strip.
void putCell(const std::vector<unsigned char>& frame, int column, std::vector<unsigned char>& strip) {
    const auto texel = [](int x, int y, int rowLength) {
        return (static_cast<size_t>(y) * static_cast<size_t>(rowLength) + static_cast<size_t>(x)) * 4;
    };
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            for (size_t c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        sum += frame[texel(cropLeft + 2 * x + dx, cropBottom + 2 * y + dy, width) + c];
                    }
                }
                strip[texel(column * cellWidth + x, y, 3 * cellWidth) + c] = static_cast<unsigned char>((sum + 2) / 4);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vortball_firework_strip OUTPUT_FOLDER (run from the data folder)\n");
        return 2;
    }
    const std::string folder = argv[1];
    static char noVsync[] = "--no-vsync";
    static char mute[] = "--mute";
    std::vector<char*> arguments = {argv[0], noVsync, mute};
    const Launch launch = prepareLaunch(static_cast<int>(arguments.size()), arguments.data());
    if (launch.exitStatus) return *launch.exitStatus;
    StartedGame started = openGame();
    World& world = *started.world;
    if (viewSize.width != width || viewSize.height != height) {
        std::fprintf(stderr, "firework strip: the window is %d x %d, not %d x %d\n", viewSize.width, viewSize.height,
                     width, height);
        return 1;
    }
    // From the pitch's corner, with the sun behind, up at where the shells burst.
    world.camera->lookFrom(glm::vec3(38.0f, 8.0f, 30.0f), glm::vec3(0.0f, 42.0f, 0.0f));

    for (int k = 0; k < shellKindCount; ++k) {
        const auto kind = static_cast<ShellKind>(k);
        ParticleSystem& particles = *world.particles;
        particles.particleCount = 0;
        // The game's launch, at the speed in the middle of the kind's band.
        FireworkLaunch shot = fireworkLaunch(0.0f);
        shot.velocity.y = launchSpeedOf(kind);
        launchFirework(particles, shot);
        const float burst = std::log(1.0f + 1.5f * shot.velocity.y / 9.81f) / 1.5f;
        const float life = lifeAfterBurst[static_cast<size_t>(k)];
        std::vector<unsigned char> strip(static_cast<size_t>(3 * cellWidth) * cellHeight * 4);
        int stepsSoFar = 0;
        const float moments[3] = {burst + 0.12f, burst + 0.45f * life, burst + 0.75f * life};
        for (int column = 0; column < 3; ++column) {
            const int steps = static_cast<int>(std::lround(moments[column] / timeStep)) - stepsSoFar;
            putCell(frameAfter(world, steps), column, strip);
            stepsSoFar += steps;
        }
        const std::string path = folder + "/" + shellKindName(kind) + ".png";
        const std::string failure = writePng(path, 3 * cellWidth, cellHeight, strip);
        if (!failure.empty()) {
            std::fprintf(stderr, "firework strip: %s\n", failure.c_str());
            return 1;
        }
        std::printf("%s: burst %.2f s after the launch, frames at %.2f, %.2f and %.2f s\n", path.c_str(), burst,
                    moments[0], moments[1], moments[2]);
    }
    glfwTerminate();
    return 0;
}
