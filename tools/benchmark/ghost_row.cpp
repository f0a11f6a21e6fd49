// The ghost's row of the benchmark.
#include "ghost_row.h"

#include "app/frame.h"
#include "app/game.h"
#include "app/ghost_look.h"
#include "game/ghost.h"
#include "app/world.h"
#include "timing.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

namespace {

// A game to race: flying round with the stick's look and a shot every two seconds.
Replay scriptedGame(int steps) {
    Replay replay;
    replay.gameVersion = "benchmark";
    replay.stepsPerSecond = stepsPerSecond;
    // A fixed seed and inputs computed from the step number alone make the same replay for the
    // same number of steps.
    replay.seed = 3;
    for (int i = 0; i < steps; ++i) {
        StepInput input;
        input.thrust = 0.8f;
        // Swings between -2 and 2, one full swing in about 1257 steps (200 times two pi).
        input.lookX = 2.0f * std::sin(static_cast<float>(i) / 200.0f);
        input.shoot = i % 480 == 0;
        replay.steps.push_back(input);
    }
    return replay;
}

}  // namespace

void runGhostRow(World& world, int frames, float frameSeconds, double frameMedianMs) {
    // Rounded to whole steps: at 240 steps a second, a frame of 1/60 s holds 4.
    const int stepsPerFrame = static_cast<int>(std::lround(frameSeconds * stepsPerSecond));
    // One input more than the loop plays, so the replay does not run out on the last frame.
    Ghost ghost(world.rules, scriptedGame(frames * stepsPerFrame + 1));
    std::vector<double> steps, drawing;
    setCameraMatrices(*world.renderer);
    // The last column of the inverse view matrix is the camera's position. The camera stays put
    // during the loop, so one reading serves all frames.
    const glm::vec3 eye(glm::inverse(world.renderer->view)[3]);
    for (int frame = 0; frame < frames; ++frame) {
        WallClock::time_point start = WallClock::now();
        for (int i = 0; i < stepsPerFrame; ++i) ghost.step();
        // As the frame draws them: faded near the eye.
        const std::vector<GhostInstance> instances = ghostSeenFrom(ghostInstances(ghost), eye);
        steps.push_back(millisecondsSince(start));
        // Waits for earlier GPU work before the clock starts; the second wait brings the drawing's
        // own GPU time into the measurement.
        glFinish();
        start = WallClock::now();
        world.ghostPass->draw(instances, world.renderer->view, world.renderer->projection);
        glFinish();
        drawing.push_back(millisecondsSince(start));
    }
    // Summed frame by frame, because the median of the totals need not equal the sum of the two
    // medians.
    std::vector<double> total(steps.size());
    for (std::size_t i = 0; i < total.size(); ++i) total[i] = steps[i] + drawing[i];
    std::printf("\nThe ghost per frame (ms)         p50      p95   (%d frames of %d steps)\n", frames, stepsPerFrame);
    const auto row = [&](const char* name, const std::vector<double>& t) {
        std::printf("  %-26s %8.3f %8.3f   %.2f %% of the whole frame's median (at most 0.5 ms)\n", name, median(t),
                    percentile(t, 0.95), 100.0 * median(t) / frameMedianMs);
    };
    row("steps and spheres", steps);
    row("drawing", drawing);
    row("total", total);
}
