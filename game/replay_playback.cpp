// Replay playback: speed, hold and seek.
#include "game/replay_playback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Keeps an untouched start world and the recorded inputs, and builds a fresh session from them
// whenever a position is sought, since a session only steps forward. Advancing uses the session's
// own step count as the index of the next input, so the count and the recording stay in line. The
// sensitivity goes into the start world before the first seek, because that seek copies it into
// the session.
ReplayPlayback::ReplayPlayback(const RulesWorld& start, Replay replay) : start_(start), replay_(std::move(replay)) {
    start_.camera.mouseSensitivity = replay_.mouseSensitivity;
    seek(0);
}

int ReplayPlayback::advance(double frameSeconds, GameEvents& events, const std::function<void()>& eachStep) {
    if (!playing_) return 0;
    const long left = lastStep() - step();
    // Speed scales the time, not the step: at 240 steps a second, a 1/60 s frame at 0.25x runs one
    // step. The limit to what is left keeps the index below inside the recording.
    const int steps = static_cast<int>(std::min<long>(clock_.stepsFor(frameSeconds * speed()), left));
    for (int i = 0; i < steps; ++i) {
        if (eachStep) eachStep();
        session_->step(replay_.steps[static_cast<std::size_t>(session_->steps())], events);
    }
    // A replay shows what was played and no more: at its end it holds, as a paused game does.
    if (step() >= lastStep()) playing_ = false;
    return steps;
}

void ReplayPlayback::seek(long step) {
    step = std::clamp(step, 0L, lastStep());
    session_.emplace(start_, replay_.seed);
    // A new clock drops the fraction of a step carried from before the seek. Whether playback is
    // held stays as it was.
    clock_ = StepClock{};
    GameEvents ignored;
    for (long i = 0; i < step; ++i) {
        session_->step(replay_.steps[static_cast<std::size_t>(i)], ignored);
        ignored.clear();
    }
}

void ReplayPlayback::faster() {
    setSpeed(speed_ + 1);
}

void ReplayPlayback::slower() {
    setSpeed(speed_ - 1);
}

void ReplayPlayback::setSpeed(int index) {
    speed_ = std::clamp(index, 0, static_cast<int>(replaySpeeds.size()) - 1);
}

long seekTarget(long step, long lastStep, int direction) {
    const long by = static_cast<long>(std::lround(seekSeconds * stepsPerSecond));
    // At 240 steps a second the jump is 1200 steps, so going back from step 500 lands on 0.
    return std::clamp(step + (direction < 0 ? -by : by), 0L, lastStep);
}

long stepAtFraction(double fraction, long lastStep) {
    return std::clamp(static_cast<long>(std::lround(fraction * static_cast<double>(lastStep))), 0L, lastStep);
}

std::string clockText(double seconds) {
    const long whole = std::max(0L, static_cast<long>(std::floor(seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string speedText(double speed) {
    if (speed >= 1.0) return std::to_string(static_cast<int>(speed)) + "x";
    // Slow speeds are shown by their rounded reciprocal: 0.25 gives 4, hence "1/4x".
    return "1/" + std::to_string(static_cast<int>(std::lround(1.0 / speed))) + "x";
}
