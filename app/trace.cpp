// The per-frame trace.
#include "app/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool traceEnabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("VORTBALL_TRACE");
        return value && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

std::string traceLine(const TraceSample& s, const GameState& state) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "trace frame=%ld time=%.4f camera=%.4f,%.4f,%.4f front=%.5f,%.5f,%.5f speed=%.4f "
                  "ball=%.4f,%.4f,%.4f held=%d flying=%d score=%d timeLeft=%.3f particles=%u",
                  s.frame, s.time, s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z, s.cameraFront.x,
                  s.cameraFront.y, s.cameraFront.z, s.forwardSpeed, s.ballPosition.x, s.ballPosition.y,
                  s.ballPosition.z, state.ballHeld ? 1 : 0, state.ballInFlight ? 1 : 0, state.score, state.timeLeft, s.particles);
    return line;
}
