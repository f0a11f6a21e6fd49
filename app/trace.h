// A per-frame trace of the player and the ball on standard error, for tools that fly the game
// with real input (the demo's autopilot, end-to-end tests). Off unless VORTBALL_TRACE is 1.
// The line is written and read here, so the game and its readers cannot drift apart.
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

struct TraceFrame {
    long frame = 0;
    double time = 0.0;  // the game clock at the frame's start
    glm::vec3 camera{0.0f};
    glm::vec3 front{0.0f, 0.0f, 1.0f};
    float speed = 0.0f;  // forward speed
    glm::vec3 ball{0.0f};
    bool held = false;
    bool flying = false;
    int score = 0;
    double timeLeft = 0.0;
    unsigned particles = 0;
    double audio = -1.0;  // the audio device's clock in seconds, -1 without a device
};

bool traceEnabled();

// One line: "trace frame=N time=T camera=x,y,z front=x,y,z speed=S ball=x,y,z held=0|1
// flying=0|1 score=N timeLeft=T particles=N audio=S".
std::string traceLine(const TraceFrame& frame);

// A trace line read back, or nothing for any other line.
std::optional<TraceFrame> parseTraceLine(const std::string& line);

struct GameEvent;

// One line per event of the steps: "trace event step=N kind=K ..." with what the event carries
// (kinds: shot, catch, bounce, goal, respawn, firework, gameover).
std::string traceEventLine(const GameEvent& event);

// When the game's replay is written: where, and how the game stood at its last step.
struct TraceReplay {
    int score = 0;
    std::string state;  // the hash, as --check prints it
    long steps = 0;
    std::string path;
};

// "trace replay score=N state=HASH steps=N path=PATH" (the path last: it may hold spaces).
std::string traceReplayLine(const TraceReplay& replay);
std::optional<TraceReplay> parseTraceReplayLine(const std::string& line);

// The first lines of a failed integrity check of the score store ("trace store " and the line),
// when tracing: the console has only the one line that names the store and where it went.
void traceStoreReport(const std::vector<std::string>& lines);
