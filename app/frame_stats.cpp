// Frame timing and the statistics title.
#include "app/frame_stats.h"

#include <cstdio>

namespace {

// Keeps the main loop's timing in a FrameStats that startFrameStats sets to the loop's entry time
// and beginFrame advances once per frame. The FrameTiming it returns supplies the figures for
// statisticsTitle and says when the title is due.
const double statsWindowSeconds = 10.0;
const double titleIntervalSeconds = 0.5;

std::string fixed6(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

}  // namespace

FrameStats startFrameStats(double loopEntryTime) {
    FrameStats stats;
    stats.lastFrameTime = loopEntryTime;
    stats.lastTitleTime = loopEntryTime;
    stats.statsWindowStart = loopEntryTime;
    return stats;
}

FrameTiming beginFrame(FrameStats& stats, double t) {
    FrameTiming timing;
    timing.frameStart = t;
    // Subtracted as doubles and only then narrowed, so a long-running clock does not cost the
    // short frame time its precision.
    timing.deltaTime = static_cast<float>(t - stats.lastFrameTime);
    stats.lastFrameTime = t;
    timing.fps = 1.0 / static_cast<double>(timing.deltaTime);

    // A running sum per window needs no frame history.
    float sum = stats.frameTimeSum;
    std::uint32_t count = stats.frameCount;
    // The frame that closes a window is the first one counted in the next, so its mean is its own
    // duration.
    if (t - stats.statsWindowStart >= statsWindowSeconds) {
        stats.numUpdate += 1;
        stats.statsWindowStart = t;
        sum = 0.0f;
        count = 1;
    }
    sum += timing.deltaTime;
    // count already includes this frame: durations of 0.02 and 0.04 give 0.06 / 2 = 0.03.
    timing.meanFrameTime = sum / static_cast<float>(count);
    stats.frameTimeSum = sum;
    stats.frameCount = count + 1;

    if (t - stats.lastTitleTime >= titleIntervalSeconds) {
        timing.refreshTitle = true;
        stats.lastTitleTime = t;
    }
    return timing;
}

std::string initialTitle(const std::string& baseTitle) {
    return baseTitle + "    fps: ";
}

std::string statisticsTitle(const std::string& baseTitle, int score, double timeLeft, std::uint32_t particleCount,
                            double fps, std::int32_t numUpdate, float meanFrameTime) {
    // The cast drops the fraction, so 59.9 seconds left shows as 59.
    return baseTitle + "  score: " + std::to_string(score) +
           "  time left: " + std::to_string(static_cast<int>(timeLeft)) +
           "   numParticles: " + std::to_string(particleCount) + "    fps: " + fixed6(fps) +
           "      numUpdate: " + std::to_string(numUpdate) + "  mean: " + fixed6(meanFrameTime);
}
