// The game clock.
#include "core/clock.h"

#include <GLFW/glfw3.h>

#include <optional>

namespace {
std::optional<double> manualTime;
}

double GameClock::now() {
    return manualTime ? *manualTime : glfwGetTime();
}

void GameClock::setManual(double t) {
    manualTime = t;
}

void GameClock::useRealTime() {
    manualTime.reset();
}
