// The autopilot: trace parsing, steering math and the catch-fly-aim-shoot loop.
#include "pilot.h"

#include "game/game_rules.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// The pilot flies the game at the default sensitivity.
const float degreesPerUnit = defaultMouseSensitivity;
// Per-frame limits of a cursor move: the game confines the cursor to its window and re-centres
// it once a frame, so a move must stay within half the smallest window the pilot flies in.
const int maxMoveX = 280;
const int maxMoveY = 200;

float yawOf(const glm::vec3& v) {
    return std::atan2(v.x, v.z);
}

float pitchOf(const glm::vec3& v) {
    return std::asin(std::clamp(v.y / glm::length(v), -1.0f, 1.0f));
}

float wrapRadians(float a) {
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return a;
}

}  // namespace

MouseTurn mouseTurnTowards(const glm::vec3& front, const glm::vec3& direction) {
    // A cursor move of dx turns the yaw by -0.12 degrees per unit; moving up (dy < 0) tilts up.
    const float yaw = glm::degrees(wrapRadians(yawOf(direction) - yawOf(front)));
    const float pitch = glm::degrees(pitchOf(direction) - pitchOf(front));
    return {static_cast<int>(std::lround(-yaw / degreesPerUnit)),
            static_cast<int>(std::lround(-pitch / degreesPerUnit))};
}

float degreesBetween(const glm::vec3& a, const glm::vec3& b) {
    const float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

namespace {

// Where the sampled path of a ball launched from `from` with velocity v crosses x = planeX.
std::optional<glm::vec3> sampledCrossing(const glm::vec3& from, glm::vec3 v, float planeX) {
    glm::vec3 p = from;
    for (int step = 0; step < 5 * stepsPerSecond; ++step) {
        v += ballGravity * stepSeconds;
        const glm::vec3 next = p + v * stepSeconds;
        if ((p.x - planeX) * (next.x - planeX) <= 0.0f && next.x != p.x) {
            return p + (next - p) * ((planeX - p.x) / (next.x - p.x));
        }
        p = next;
    }
    return std::nullopt;
}

}  // namespace

glm::vec3 shotDirection(const glm::vec3& from, const glm::vec3& target, float speed) {
    // Move the aim point against the miss until the sampled path meets the target.
    glm::vec3 aim = target;
    for (int i = 0; i < 20; ++i) {
        const glm::vec3 direction = glm::normalize(aim - from);
        const std::optional<glm::vec3> crossing = sampledCrossing(from, direction * speed, target.x);
        if (!crossing) break;
        const glm::vec3 miss = *crossing - target;
        if (glm::length(miss) < 1e-3f) break;
        aim -= glm::vec3(0.0f, miss.y, miss.z);
    }
    return glm::normalize(aim - from);
}

namespace {
Display* xDisplay(void* d) {
    return static_cast<Display*>(d);
}
}  // namespace

XTestControls::XTestControls(unsigned long window) : display_(XOpenDisplay(nullptr)), window_(window) {
    if (!display_) return;
    // Focus can only go to a window the server shows; a new window takes a moment to be mapped.
    Display* d = xDisplay(display_);
    for (int i = 0; i < 200; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(d, window_, &attributes) && attributes.map_state == IsViewable) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSetInputFocus(d, window_, RevertToParent, CurrentTime);
    XSync(d, False);
    XSetErrorHandler(previous);
}

XTestControls::~XTestControls() {
    if (display_) XCloseDisplay(xDisplay(display_));
}

void XTestControls::moveMouse(int dx, int dy) {
    if (!display_) return;
    XTestFakeRelativeMotionEvent(xDisplay(display_), dx, dy, CurrentTime);
    XSync(xDisplay(display_), False);
}

void XTestControls::setKey(const std::string& key, bool down) {
    if (!display_) return;
    const KeyCode code = XKeysymToKeycode(xDisplay(display_), XStringToKeysym(key.c_str()));
    if (code == 0) return;
    XTestFakeKeyEvent(xDisplay(display_), code, down ? True : False, CurrentTime);
    XSync(xDisplay(display_), False);
}

void XTestControls::click() {
    if (!display_) return;
    XTestFakeButtonEvent(xDisplay(display_), 1, True, CurrentTime);
    XTestFakeButtonEvent(xDisplay(display_), 1, False, CurrentTime);
    XSync(xDisplay(display_), False);
}

void XTestControls::screenshot(const std::string& path) {
    const std::string window = std::to_string(window_);
    const pid_t child = fork();
    if (child == 0) {
        execlp("import", "import", "-window", window.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child > 0) screenshotProcesses_.push_back(child);
}

void XTestControls::finishScreenshots() {
    for (int child : screenshotProcesses_) {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "pilot: a screenshot failed\n");
    }
    screenshotProcesses_.clear();
}

std::optional<TraceFrame> TraceReader::poll() {
    std::ifstream file(path_, std::ios::binary);
    if (!file) return std::nullopt;
    file.seekg(offset_);
    std::string chunk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    offset_ += static_cast<long>(chunk.size());
    partial_ += chunk;
    std::optional<TraceFrame> newest;
    std::size_t start = 0, end = 0;
    while ((end = partial_.find('\n', start)) != std::string::npos) {
        if (auto frame = parseTraceLine(partial_.substr(start, end - start))) newest = frame;
        start = end + 1;
    }
    partial_.erase(0, start);
    return newest;
}

namespace {

using Clock = std::chrono::steady_clock;

// One flight: a state machine fed one trace frame at a time.
class Flight {
public:
    Flight(Controls& controls, const PilotOptions& options) : controls_(controls), options_(options) {}

    // Returns true once the score has risen.
    bool onFrame(const TraceFrame& f) {
        if (last_) {
            // The median of the last few frames: one slow frame must not skew the aim.
            recentFrameTimes_.push_back(std::clamp(static_cast<float>(f.time - last_->time), 0.005f, 3.0f));
            if (recentFrameTimes_.size() > 5) recentFrameTimes_.erase(recentFrameTimes_.begin());
            std::vector<float> sorted = recentFrameTimes_;
            std::sort(sorted.begin(), sorted.end());
            frameTime_ = sorted[sorted.size() / 2];
        }
        if (!last_) startScore_ = f.score;
        last_ = f;
        if (f.score > startScore_ || phase_ == Phase::LookUp) return afterGoal(f);
        if (heldShotFrame_ != 0 && f.frame >= heldShotFrame_ && f.held) {
            takeScreenshot(options_.heldScreenshot);
            heldShotFrame_ = -1;
        }
        // Once the game is over nothing answers input any more; a ball already in flight can
        // still score, so it is watched until it lands.
        if (f.timeLeft < 0.0 && !(phase_ == Phase::Watch && f.flying)) {
            if (!over_) options_.log("the time ran out");
            over_ = true;
            return false;
        }
        switch (phase_) {
            case Phase::Catch: catchBall(f); break;
            case Phase::Travel: travel(f); break;
            case Phase::Settle: settle(f); break;
            case Phase::Aim: aim(f); break;
            case Phase::Watch: watch(f); break;
            case Phase::LookUp: break;
        }
        return false;
    }

    void releaseKeys() {
        for (auto& [key, down] : keys_) {
            if (down) controls_.setKey(key, false);
            down = false;
        }
    }

    // Every shot was taken and the last one missed, or the game is over.
    bool exhausted() const { return over_ || (shots_ >= options_.attempts && phase_ == Phase::Catch); }

private:
    enum class Phase { Catch, Travel, Settle, Aim, Watch, LookUp };

    void enter(Phase phase, const std::string& why) {
        phase_ = phase;
        char where[160] = "";
        if (last_) {
            std::snprintf(where, sizeof where, " (frame %ld, at %.1f %.1f %.1f, speed %.1f, %.1f s left)", last_->frame,
                          last_->camera.x, last_->camera.y, last_->camera.z, last_->speed, last_->timeLeft);
        }
        options_.log(why + where);
    }

    void key(const std::string& name, bool down) {
        if (keys_[name] == down) return;
        keys_[name] = down;
        controls_.setKey(name, down);
    }

    // Forward thrust towards a speed along the view. One frame of W or S changes the speed by
    // 15 x the frame time, so the band around the wanted speed is as wide as that step; below
    // half the wanted speed it always pushes, or a coarse step would never be taken.
    void thrustTo(float wanted, float speed) {
        const float step = 15.0f * frameTime_;
        key("w", speed < std::max(wanted - 0.25f * step, 0.5f * wanted));
        key("s", speed > wanted + 0.75f * step);
    }

    // Turns towards the point and flies at a speed that falls off near it. Towards the ball a
    // frame's step stays short enough that its five-unit catch radius cannot be jumped; on the
    // way to the ring it may be longer.
    void flyTowards(const TraceFrame& f, const glm::vec3& target) {
        const glm::vec3 d = target - f.camera;
        turnTowards(f, d);
        const bool towardsBall = phase_ == Phase::Catch;
        const float maxSpeed = std::min(towardsBall ? 12.0f : 20.0f, (towardsBall ? 4.0f : 8.0f) / frameTime_);
        float wanted = std::clamp(0.6f * glm::length(d), 1.0f, maxSpeed);
        if (degreesBetween(f.front, d) > 12.0f) wanted = 0.0f;  // turn first, then fly
        thrustTo(wanted, f.speed);
    }

    void turnTowards(const TraceFrame& f, const glm::vec3& direction) {
        MouseTurn turn = mouseTurnTowards(f.front, direction);
        turn.dx = std::clamp(turn.dx, -maxMoveX, maxMoveX);
        turn.dy = std::clamp(turn.dy, -maxMoveY, maxMoveY);
        if (turn.dx != 0 || turn.dy != 0) controls_.moveMouse(turn.dx, turn.dy);
    }

    void catchBall(const TraceFrame& f) {
        if (f.held) {
            // The window still shows the frame before the trace's; two frames on, the ball
            // hangs in front of the player.
            if (!options_.heldScreenshot.empty() && heldShotFrame_ == 0) heldShotFrame_ = f.frame + 2;
            chooseRing(f);
            enter(Phase::Travel, "caught the ball; flying to the ring");
            return;
        }
        if (f.flying) {
            key("w", false);
            key("s", false);
            return;  // wait for the respawn
        }
        flyTowards(f, f.ball);
    }

    // A side ring of the nearer end, reached around the windmill that guards that end and shot
    // at from between the windmill and the ring, where no part of the world is in the way.
    void chooseRing(const TraceFrame& f) {
        side_ = f.camera.x < 0.0f ? -1.0f : 1.0f;
        ring_ = {side_ * 42.0f, 8.0f, 7.0f};
    }

    // Beyond the rotor and short of the ring, or between the ring and the wall behind it (a
    // shot through it from behind counts too): wide, so that a coarse step at a few frames per
    // second does not carry the player through it.
    bool inShootingRegion(const glm::vec3& p) const {
        const float x = side_ * p.x;
        const bool inFront = x > 29.0f && x < 41.2f;
        const bool behind = x > 42.8f && x < 58.0f;
        return (inFront || behind) && p.y > 1.0f && p.y < 25.0f && p.z > -20.0f && p.z < 30.0f;
    }

    // Past the rotor's reach (it turns within about 8 of its hub, at height 13 on the x axis)
    // first, then into the middle of the shooting region.
    glm::vec3 travelTarget(const glm::vec3& p) const {
        const glm::vec3 pastRotor(side_ * 28.0f, 9.0f, 15.0f);
        if (side_ * p.x < 28.5f && glm::distance(p, pastRotor) > 5.0f) return pastRotor;
        return {side_ * 37.5f, 8.5f, 7.5f};
    }

    // Settles in the region once close to the ring: a short shot is bent least by a frame time
    // misjudged on a loaded machine. Behind the ring any spot will do, and so does anywhere in
    // the region once time is short.
    bool readyToSettle(const TraceFrame& f) const {
        if (!inShootingRegion(f.camera)) return false;
        const glm::vec3 nearRing(side_ * 37.5f, 8.5f, 7.5f);
        return glm::distance(f.camera, nearRing) < 4.0f || side_ * f.camera.x > 42.8f || f.timeLeft < 12.0;
    }

    void travel(const TraceFrame& f) {
        if (readyToSettle(f)) {
            enter(Phase::Settle, "near the ring");
            settle(f);
            return;
        }
        flyTowards(f, travelTarget(f.camera));
    }

    // Slows down in the shooting region; drag does the rest. The shot is aimed from wherever
    // the player then is.
    void settle(const TraceFrame& f) {
        if (!inShootingRegion(f.camera)) {
            enter(Phase::Travel, "drifted out of the shooting region");
            return;
        }
        thrustTo(0.0f, f.speed);
        if (std::fabs(f.speed) < 1.0f) {
            key("w", false);
            key("s", false);
            enter(Phase::Aim, "aiming");
            aim(f);
        }
    }

    // The turn and the click go out together, so the game takes both in one event poll: the
    // shot leaves from the traced position along the new view, before the player moves on.
    void aim(const TraceFrame& f) {
        if (!inShootingRegion(f.camera) || std::fabs(f.speed) > 2.0f) {
            enter(Phase::Settle, "moving again");
            return;
        }
        const glm::vec3 direction = shotDirection(f.camera, ring_, shotSpeed + f.speed);
        const MouseTurn turn = mouseTurnTowards(f.front, direction);
        if (std::abs(turn.dx) > maxMoveX || std::abs(turn.dy) > maxMoveY) {
            turnTowards(f, direction);
            return;
        }
        if (turn.dx != 0 || turn.dy != 0) controls_.moveMouse(turn.dx, turn.dy);
        controls_.click();
        ++shots_;
        shotFrame_ = f.frame;
        enter(Phase::Watch, "shot " + std::to_string(shots_));
    }

    void watch(const TraceFrame& f) {
        if (f.frame <= shotFrame_ + 1) return;
        if (f.held) {
            enter(Phase::Aim, "the click was not taken; aiming again");
        } else if (!f.flying) {
            enter(Phase::Catch, "missed; the ball is back, catching it again");
        }
    }

    // The goal's screenshot a frame later, when the window shows the new score; then, when
    // asked, the view turns up to where the goal's firework bursts.
    bool afterGoal(const TraceFrame& f) {
        if (phase_ != Phase::LookUp) {
            releaseKeys();
            options_.log("goal: score " + std::to_string(f.score));
            goalFrame_ = f.frame;
            enter(Phase::LookUp, "looking up at the firework");
            return false;
        }
        if (f.frame == goalFrame_ + 2) takeScreenshot(options_.goalScreenshot);
        if (f.frame < goalFrame_ + 2) return false;
        // After the end the view no longer turns.
        if (!options_.lookAfterGoal || f.timeLeft < 0.0) {
            controls_.finishScreenshots();
            return true;
        }
        const glm::vec3 direction = *options_.lookAfterGoal - f.camera;
        if (degreesBetween(f.front, direction) > 2.0f) {
            turnTowards(f, direction);
            return false;
        }
        controls_.finishScreenshots();
        return true;
    }

    void takeScreenshot(const std::string& path) {
        if (!path.empty()) controls_.screenshot(path);
    }

    Controls& controls_;
    const PilotOptions& options_;
    Phase phase_ = Phase::Catch;
    std::optional<TraceFrame> last_;
    float frameTime_ = 0.25f;
    std::vector<float> recentFrameTimes_;
    int startScore_ = 0;
    int shots_ = 0;
    long shotFrame_ = 0;
    long heldShotFrame_ = 0;
    long goalFrame_ = 0;
    bool over_ = false;  // 0: not yet due; -1: taken
    float side_ = 1.0f;
    glm::vec3 ring_{0.0f};
    std::map<std::string, bool> keys_;
};

}  // namespace

bool flyToGoal(TraceReader& trace, Controls& controls, const PilotOptions& options) {
    // Keys a stopped run left down on the X server would fly the player from the first frame.
    for (const char* key : {"w", "s", "a", "d"}) controls.setKey(key, false);
    Flight flight(controls, options);
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(options.timeoutSeconds * 1000));
    // The first cursor event only sets the game's reference position.
    controls.moveMouse(1, 0);
    bool scored = false;
    while (!scored && Clock::now() < deadline && !flight.exhausted()) {
        std::optional<TraceFrame> frame = trace.poll();
        if (!frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            continue;
        }
        scored = flight.onFrame(*frame);
    }
    flight.releaseKeys();
    return scored;
}
