// An autopilot that plays the real game with real input: it follows the game's per-frame trace
// (VORTBALL_TRACE=1) and answers with mouse moves, keys and clicks until it has scored a goal.
// Everything it does is closed-loop on what the game reports, so it works at any frame rate.
#pragma once

#include "app/trace.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The game writes and this reads the trace line of app/trace.h.

// Cursor units (0.12 degrees each) that turn a view looking along front to look along
// direction: dx to the right turns right, dy down on the screen tilts down.
struct MouseTurn {
    int dx = 0;
    int dy = 0;
};
MouseTurn mouseTurnTowards(const glm::vec3& front, const glm::vec3& direction);

float degreesBetween(const glm::vec3& a, const glm::vec3& b);

// The view direction for a shot from `from` at the given launch speed whose path, as the game
// steps it (gravity 18 down, the velocity before the position, in fixed steps of stepSeconds
// whatever the frame rate), crosses the plane x = target.x at the target.
glm::vec3 shotDirection(const glm::vec3& from, const glm::vec3& target, float speed);

// The player's hands: real X input in the game, a recorder in tests of the pilot itself.
class Controls {
public:
    virtual ~Controls() = default;
    virtual void moveMouse(int dx, int dy) = 0;
    virtual void setKey(const std::string& key, bool down) = 0;
    virtual void click() = 0;
    virtual void screenshot(const std::string& path) = 0;
    // Returns once every screenshot asked for has been written.
    virtual void finishScreenshots() {}
};

// Real input through the X server's XTEST extension, as a desktop's devices would send it,
// from this process: a command takes a millisecond, not the start-up of a helper program,
// so input lands in the frame it was meant for even on a loaded machine.
class XTestControls : public Controls {
public:
    explicit XTestControls(unsigned long window);  // opens $DISPLAY and focuses the window
    ~XTestControls() override;
    // The destructor closes the display: one owner only.
    XTestControls(const XTestControls&) = delete;
    XTestControls& operator=(const XTestControls&) = delete;
    bool connected() const { return display_ != nullptr; }
    void moveMouse(int dx, int dy) override;
    void setKey(const std::string& key, bool down) override;  // a key name such as "w"
    void click() override;
    // ImageMagick's import of the window, in the background: starting it takes seconds on a
    // loaded machine, and the pilot must keep answering frames meanwhile.
    void screenshot(const std::string& path) override;
    void finishScreenshots() override;

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
    std::vector<int> screenshotProcesses_;
};

// Follows the trace file as the game appends to it.
class TraceReader {
public:
    explicit TraceReader(std::string path) : path_(std::move(path)) {}
    // The newest frame written since the last call, if any.
    std::optional<TraceFrame> poll();

private:
    std::string path_;
    long offset_ = 0;
    std::string partial_;
};

struct PilotOptions {
    double timeoutSeconds = 240.0;           // wall clock
    int attempts = 4;                        // shots before giving up
    std::string heldScreenshot;              // taken once the ball is held; empty: none
    std::string goalScreenshot;              // taken just after the goal; empty: none
    std::optional<glm::vec3> lookAfterGoal;  // a point to turn the view to after the goal
    std::function<void(const std::string&)> log = [](const std::string&) {};
};

// Catches the ball, flies to a ring, shoots, and repeats after a miss; true once the game's
// score has risen. Releases every key it pressed before returning.
bool flyToGoal(TraceReader& trace, Controls& controls, const PilotOptions& options);
