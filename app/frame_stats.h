// Frame timing of the main loop: frame time, the 10-second mean, and the statistics title.
#pragma once

#include <cstdint>
#include <string>

struct FrameStats {
    double lastFrameTime = 0.0;
    double lastTitleTime = 0.0;
    double statsWindowStart = 0.0;
    float frameTimeSum = 0.0f;
    std::uint32_t frameCount = 1;  // divisor for the next frame's mean
    std::int32_t numUpdate = 0;    // statistics windows completed
};

// What one frame's timing step produced.
struct FrameTiming {
    double frameStart = 0.0;     // the clock when this frame began
    float deltaTime = 0.0f;      // the previous frame's duration
    double fps = 0.0;            // of this single frame
    float meanFrameTime = 0.0f;  // over the current statistics window
    bool refreshTitle = false;   // at least 0.5 s since the last refresh
};

FrameStats startFrameStats(double loopEntryTime);

// Advances the statistics to a frame that starts at time t (seconds).
FrameTiming beginFrame(FrameStats& stats, double t);

// The title before the first refresh.
std::string initialTitle(const std::string& baseTitle);

// The statistics title, refreshed twice a second.
std::string statisticsTitle(const std::string& baseTitle, int score, double timeLeft, std::uint32_t particleCount,
                            double fps, std::int32_t numUpdate, float meanFrameTime);
