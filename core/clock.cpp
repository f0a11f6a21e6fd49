// The game clock.
#include "core/clock.h"

#include <chrono>
#include <optional>

namespace {
std::optional<double> manualTime;

// The clock counts from the first time anything asks it, as GLFW's timer counted from the
// window's start: small numbers, far from any rounding.
std::chrono::steady_clock::time_point start() {
    static const std::chrono::steady_clock::time_point first = std::chrono::steady_clock::now();
    return first;
}
}  // namespace

double GameClock::now() {
    if (manualTime) return *manualTime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start()).count();
}

void GameClock::setManual(double t) {
    manualTime = t;
}

void GameClock::useRealTime() {
    manualTime.reset();
}
