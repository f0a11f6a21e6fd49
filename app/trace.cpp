// The per-frame trace: writing and reading its line.
#include "app/trace.h"

#include "game/game_events.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {
// Turns trace records into single text lines and reads two kinds of them back, frames and replays;
// event lines are only written. The writers return a line without a newline and don't look at the
// switch themselves, while the store report checks it and prints directly. This pattern serves
// reading alone, so its labels and their order must match the ones written in traceLine.
const char* const format =
    "trace frame=%ld time=%lf camera=%f,%f,%f front=%f,%f,%f speed=%f ball=%f,%f,%f held=%d flying=%d score=%d "
    "timeLeft=%lf particles=%u audio=%lf";
}

bool traceEnabled() {
    // Evaluated on the first call and kept, so a later change of the environment has no effect.
    // Any value but exactly "1" leaves tracing off.
    static const bool enabled = [] {
        const char* value = std::getenv("VORTBALL_TRACE");
        return value && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

std::string traceLine(const TraceFrame& f) {
    char line[512];
    // Written with a fixed number of decimals, enough for steering and far within float.
    std::snprintf(line, sizeof line,
                  "trace frame=%ld time=%.4f camera=%.4f,%.4f,%.4f front=%.5f,%.5f,%.5f speed=%.4f "
                  "ball=%.4f,%.4f,%.4f held=%d flying=%d score=%d timeLeft=%.3f particles=%u audio=%.4f",
                  f.frame, f.time, f.camera.x, f.camera.y, f.camera.z, f.front.x, f.front.y, f.front.z, f.speed,
                  f.ball.x, f.ball.y, f.ball.z, f.held ? 1 : 0, f.flying ? 1 : 0, f.score, f.timeLeft, f.particles,
                  f.audio);
    return line;
}

std::optional<TraceFrame> parseTraceLine(const std::string& line) {
    TraceFrame f;
    int held = 0, flying = 0;
    const int read = std::sscanf(line.c_str(), format, &f.frame, &f.time, &f.camera.x, &f.camera.y, &f.camera.z,
                                 &f.front.x, &f.front.y, &f.front.z, &f.speed, &f.ball.x, &f.ball.y, &f.ball.z, &held,
                                 &flying, &f.score, &f.timeLeft, &f.particles, &f.audio);
    // sscanf stops at the first label or number that doesn't fit, so a count below 18 means
    // another kind of line or one cut short.
    if (read != 18) return std::nullopt;
    f.held = held != 0;
    f.flying = flying != 0;
    return f;
}

std::string traceReplayLine(const TraceReplay& r) {
    return "trace replay score=" + std::to_string(r.score) + " state=" + r.state + " steps=" + std::to_string(r.steps) +
           " path=" + r.path;
}

std::optional<TraceReplay> parseTraceReplayLine(const std::string& line) {
    TraceReplay r;
    char state[33] = "";
    int consumed = 0;
    // The width 32 leaves room for the terminator in state[33]. %n isn't counted in the result, so
    // a line that ends after steps still gives 3; consumed staying 0 shows that " path=" was never
    // reached.
    if (std::sscanf(line.c_str(), "trace replay score=%d state=%32s steps=%ld path=%n", &r.score, state, &r.steps,
                    &consumed) != 3 ||
        consumed == 0) {
        return std::nullopt;
    }
    r.state = state;
    // Taken from the line itself because %s would stop at the first space in a path.
    r.path = line.substr(static_cast<std::size_t>(consumed));
    return r;
}

std::string traceEventLine(const GameEvent& e) {
    // Indexed by the enum's value, so both tables must follow the order of their enumerators.
    static const char* const kinds[] = {"shot", "catch", "bounce", "goal", "respawn", "firework", "gameover"};
    static const char* const hits[] = {"none", "wall", "windmill"};
    char line[256];
    std::snprintf(line, sizeof line,
                  "trace event step=%ld kind=%s player=%d hit=%s ring=%d score=%d speed=%.3f at=%.3f,%.3f,%.3f "
                  "velocity=%.3f,%.3f,%.3f",
                  e.step, kinds[static_cast<int>(e.kind)], e.player ? 1 : 0, hits[static_cast<int>(e.hit)], e.ring,
                  e.score, e.speed, e.position.x, e.position.y, e.position.z, e.velocity.x, e.velocity.y, e.velocity.z);
    return line;
}

void traceStoreReport(const std::vector<std::string>& lines) {
    if (!traceEnabled()) return;
    for (const std::string& line : lines) std::cerr << "trace store " << line << '\n';
}
