// The benchmark's clocks and statistics: per-pass timers, processor time and percentiles.
#pragma once

#include "render/pass_timer.h"

#include <GL/glew.h>

#include <chrono>
#include <map>
#include <vector>

using WallClock = std::chrono::steady_clock;

double millisecondsSince(WallClock::time_point start);

// Processor time of every thread of the process (llvmpipe's too): on a software renderer this
// is the work done, whatever share of the cores the other programs on the machine leave it.
double processMilliseconds();

// Three views of one piece of work: GL timestamps, the wall clock with the GPU idle at both ends,
// and the processor time spent.
struct Timings {
    std::vector<double> gpu;
    std::vector<double> wall;
    std::vector<double> work;
};

// Times each pass alone: a glFinish on both sides.
class BenchmarkTimer : public PassTimer {
public:
    void begin(RenderPass pass) override;
    void end(RenderPass pass) override;

    std::map<RenderPass, Timings> passes;

private:
    struct Open {
        GLuint startQuery = 0;
        WallClock::time_point wallStart;
        double workStart = 0;
    };
    std::map<RenderPass, Open> open_;
};

// Times one piece of work alone, as the timer times a pass.
template <typename Work>
void measure(Timings& timings, Work work) {
    BenchmarkTimer timer;
    timer.begin(RenderPass::Scene);
    work();
    timer.end(RenderPass::Scene);
    const Timings& t = timer.passes[RenderPass::Scene];
    timings.gpu.push_back(t.gpu.back());
    timings.wall.push_back(t.wall.back());
    timings.work.push_back(t.work.back());
}

// The value below which the share p of the values lie (nearest rank); 0 for none.
double percentile(std::vector<double> values, double p);
double median(const std::vector<double>& values);

// The median of the element-by-element ratios. A pass and its floor run seconds apart in the
// same frame, so a change of load between frames cancels out of each ratio.
double pairedRatio(const std::vector<double>& values, const std::vector<double>& floors);

// Per frame, the sum over the passes.
std::vector<double> perFrameSum(const std::map<RenderPass, std::vector<double>>& passes);

// What the driver did in each pass: vertices shaded, triangles after clipping, fragments shaded
// and samples that passed the depth test (pipeline statistics), summed over the frames counted.
struct WorkCounts {
    double vertices = 0, triangles = 0, fragments = 0, samples = 0;
    int frames = 0;
};

class WorkCounter : public PassTimer {
public:
    void begin(RenderPass pass) override;
    void end(RenderPass pass) override;

    std::map<RenderPass, WorkCounts> passes;

private:
    GLuint queries_[4] = {0, 0, 0, 0};
};
