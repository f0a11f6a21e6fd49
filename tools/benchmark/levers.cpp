// The levers' table.
#include "levers.h"

#include "timing.h"
#include "views.h"

#include "app/frame.h"
#include "app/world.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "render/scene_renderer.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The levers are the row's complete set, not just its difference from the row above.
struct Step {
    const char* name;
    RenderLevers levers;
};

// Cumulative: each row adds one lever to the row above; the first is the design's work in full.
std::vector<Step> steps() {
    // Each lever is set outright here, because a default RenderLevers has the levers' usual
    // values, not their off state.
    RenderLevers none;
    none.keptShadowMap = false;
    none.bloomDivisor = 1;
    none.surfacePrograms = false;
    none.brightFromImage = false;
    none.cullBackFaces = false;
    none.backgroundFirst = false;
    none.coveredTargetsUncleared = false;
    none.backgroundAboveSkyline = false;
    none.shadowRegionMergeTexels = firstShadowRegionMergeTexels;
    std::vector<Step> rows = {{"the work in full every frame", none}};
    // One running copy: push_back stores its present state, so each later change shows only in the
    // rows after it. Moving a block changes what every row between measures.
    RenderLevers l = none;
    l.keptShadowMap = true;
    rows.push_back({"+ shadow map kept, redrawn where moved", l});
    l.bloomDivisor = 4;
    rows.push_back({"+ bloom on a quarter-size chain", l});
    l.surfacePrograms = true;
    rows.push_back({"+ a scene program per kind of surface", l});
    l.brightFromImage = true;
    rows.push_back({"+ what blooms taken from the scene's image", l});
    l.cullBackFaces = true;
    rows.push_back({"+ back faces left out", l});
    l.backgroundFirst = true;
    rows.push_back({"+ the sky first, without the depth test", l});
    l.coveredTargetsUncleared = true;
    rows.push_back({"+ targets written whole left uncleared", l});
    l.backgroundAboveSkyline = true;
    rows.push_back({"+ the sky left out below the stands' skyline", l});
    l.shadowRegionMergeTexels = RenderLevers{}.shadowRegionMergeTexels;
    rows.push_back({"+ kept map's regions merged only where it pays", l});
    return rows;
}

// Samples of one row of the table, filled by separate turns: whole frames on the lap, passes on
// the lap, and whole frames at the start view.
struct Row {
    std::vector<double> wholeWall, wholeWork, startView;
    BenchmarkTimer passes;
};

}  // namespace

void runLeverTable(World& world, int framesPerStep, float timeStep,
                   const std::function<void(int, const CameraPose*)>& gameFrame) {
    SceneRenderer& renderer = *world.renderer;
    const RenderLevers gameLevers = renderer.levers;
    // The window-size blur targets for the rows without the reduced chain; swapped in and out.
    BlurTargets windowSize = createBlurTargets(viewSize.width, viewSize.height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::vector<Step> rows = steps();
    // Sized in full before the loop, so the pointer to a row's pass timer handed to the renderer
    // stays valid.
    std::vector<Row> results(rows.size());
    GLFWwindow* window = glfwGetCurrentContext();
    const int frames = framesPerStep * 3 * static_cast<int>(rows.size());
    const CameraPose start = startViewPose();
    const int warmUp = 2 * static_cast<int>(rows.size());  // every program variant compiled once
    for (int frame = 0; frame < warmUp + frames; ++frame) {
        // The row changes every frame and the kind of measurement after each full round. With ten
        // rows, frame 25 is row 5 in round 2, at the start view; frame 37 is row 7 in round 3, a
        // whole frame on the lap again.
        const size_t r = static_cast<size_t>(frame) % rows.size();
        const size_t turn = (static_cast<size_t>(frame) / rows.size()) % 3;
        const bool passesTimed = turn == 1;
        const bool atStart = turn == 2;
        const bool measured = frame >= warmUp;
        renderer.levers = rows[r].levers;
        const bool reduced = rows[r].levers.bloomDivisor > 1;
        // Swaps only when the row needs the other kind of target than the one installed;
        // windowSize then holds the reduced chain until the next swap.
        if (reduced != (renderer.blurTargets.divisor > 1)) std::swap(renderer.blurTargets, windowSize);

        // Clears the GPU's queue so that this frame does not pay for the previous row's work.
        glFinish();
        const WallClock::time_point begin = WallClock::now();
        const double workStart = processMilliseconds();
        gameFrame(frame, atStart ? &start : nullptr);
        // Set only for measured pass turns, which keeps the warm-up out of the medians, and
        // cleared after the frame so the renderer is not left pointing at local results.
        renderer.passTimer = measured && passesTimed ? &results[r].passes : nullptr;
        renderFrame(world, timeStep);
        glfwSwapBuffers(window);
        glFinish();
        renderer.passTimer = nullptr;
        if (measured && atStart) {
            results[r].startView.push_back(millisecondsSince(begin));
        } else if (measured && !passesTimed) {
            // Each row gets one such sample per cycle of three rounds, so sample k of any row
            // stands beside sample k of the first row, taken in the same round; the ratio column
            // depends on this pairing.
            results[r].wholeWall.push_back(millisecondsSince(begin));
            results[r].wholeWork.push_back(processMilliseconds() - workStart);
        }
    }
    // The loop ends on whichever targets the last row used. The game's must be back in the
    // renderer before its levers are, or the divisor and the targets would disagree.
    if (renderer.blurTargets.divisor != gameLevers.bloomDivisor) std::swap(renderer.blurTargets, windowSize);
    renderer.levers = gameLevers;

    std::printf(
        "\nThe levers one after another, the rows taking turns frame by frame (%d frames each: whole\n"
        "frames and frames timed pass by pass on the lap, and whole frames at the start view, in turn);\n"
        "wall-clock medians in ms, the lap's whole frame also as processor time (work) and as a ratio to\n"
        "the first row, frame by frame; the start view's whole frame last:\n",
        framesPerStep * 3);
    std::printf("%-42s %8s %8s %8s %8s %8s %8s %6s %8s\n", "lever", "shadow", "scene", "blur", "composite", "whole",
                "work", "ratio", "start");
    for (size_t r = 0; r < rows.size(); ++r) {
        auto pass = [&](RenderPass p) { return median(results[r].passes.passes[p].wall); };
        std::printf("%-42s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %6.2f %8.2f\n", rows[r].name, pass(RenderPass::Shadow),
                    pass(RenderPass::Scene), pass(RenderPass::Blur), pass(RenderPass::Composite),
                    median(results[r].wholeWall), median(results[r].wholeWork),
                    pairedRatio(results[r].wholeWall, results[0].wholeWall), median(results[r].startView));
    }
}
