// The benchmark's clocks and statistics.
#include "timing.h"

#include <algorithm>
#include <cmath>
#include <ctime>

// Takes one GPU, wall and processor time sample per timed pass, counts the driver's work in a
// pass, and reduces the samples to percentiles and paired ratios. A pass's begin stores its
// starting readings under the pass, and the matching end turns them into one entry in each of the
// three lists, so equal indices belong to the same run.
double millisecondsSince(WallClock::time_point start) {
    return std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
}

double processMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BenchmarkTimer::begin(RenderPass pass) {
    // Drains the work queued earlier, which would otherwise be charged to this pass.
    glFinish();
    Open& open = open_[pass];
    glGenQueries(1, &open.startQuery);
    glQueryCounter(open.startQuery, GL_TIMESTAMP);
    open.wallStart = WallClock::now();
    open.workStart = processMilliseconds();
}

void BenchmarkTimer::end(RenderPass pass) {
    Open& open = open_[pass];
    GLuint endQuery = 0;
    glGenQueries(1, &endQuery);
    glQueryCounter(endQuery, GL_TIMESTAMP);
    // Waits for the pass to finish on the GPU, so that the wall and processor readings below cover
    // its execution and not just its submission.
    glFinish();
    Timings& timings = passes[pass];
    timings.wall.push_back(millisecondsSince(open.wallStart));
    timings.work.push_back(processMilliseconds() - open.workStart);
    GLuint64 start = 0, stop = 0;
    glGetQueryObjectui64v(open.startQuery, GL_QUERY_RESULT, &start);
    glGetQueryObjectui64v(endQuery, GL_QUERY_RESULT, &stop);
    timings.gpu.push_back(static_cast<double>(stop - start) / 1e6);
    glDeleteQueries(1, &open.startQuery);
    glDeleteQueries(1, &endQuery);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Rounds to a sample that exists, without interpolating: for four values and p 0.5, 1.5 rounds
    // to index 2, the upper of the middle two.
    size_t index = static_cast<size_t>(std::llround(p * static_cast<double>(values.size() - 1)));
    return values[std::min(index, values.size() - 1)];
}

double median(const std::vector<double>& values) {
    return percentile(values, 0.5);
}

double pairedRatio(const std::vector<double>& values, const std::vector<double>& floors) {
    std::vector<double> ratios;
    for (size_t i = 0; i < values.size() && i < floors.size(); ++i) {
        // A zero floor drops its pair, as it has no ratio.
        if (floors[i] > 0) ratios.push_back(values[i] / floors[i]);
    }
    return median(ratios);
}

std::vector<double> perFrameSum(const std::map<RenderPass, std::vector<double>>& passes) {
    std::vector<double> sum;
    for (const auto& [pass, values] : passes) {
        // Passes may have run in different numbers of frames: {1, 2, 3} and {10} sum to {11, 2,
        // 3}.
        sum.resize(std::max(sum.size(), values.size()), 0.0);
        for (size_t i = 0; i < values.size(); ++i) sum[i] += values[i];
    }
    return sum;
}

namespace {

const GLenum countedStatistics[4] = {GL_VERTEX_SHADER_INVOCATIONS_ARB, GL_CLIPPING_OUTPUT_PRIMITIVES_ARB,
                                     GL_FRAGMENT_SHADER_INVOCATIONS_ARB, GL_SAMPLES_PASSED};

// The sun pass counts its own samples for the flares, and one query of a kind runs at a time.
int countedKinds(RenderPass pass) {
    return pass == RenderPass::SunAndFlares ? 3 : 4;
}

}  // namespace

void WorkCounter::begin(RenderPass pass) {
    // Query names are never 0, so 0 means not yet generated. All passes share these four, so one
    // pass must end before the next begins.
    if (!queries_[0]) glGenQueries(4, queries_);
    for (int i = 0; i < countedKinds(pass); ++i) glBeginQuery(countedStatistics[i], queries_[i]);
}

void WorkCounter::end(RenderPass pass) {
    GLuint64 values[4] = {0, 0, 0, 0};
    for (int i = 0; i < countedKinds(pass); ++i) glEndQuery(countedStatistics[i]);
    // Reading a result waits for it, so every query is ended first. A kind not counted keeps its 0
    // and adds nothing.
    for (int i = 0; i < countedKinds(pass); ++i) glGetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &values[i]);
    WorkCounts& counts = passes[pass];
    counts.vertices += static_cast<double>(values[0]);
    counts.triangles += static_cast<double>(values[1]);
    counts.fragments += static_cast<double>(values[2]);
    counts.samples += static_cast<double>(values[3]);
    ++counts.frames;
}
