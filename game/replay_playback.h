// A recorded game played back: its steps fed in order at a chosen speed, held, or sought to any
// step by running the steps again from its start without drawing, so that what is shown after a
// seek is the game's state to the bit. Plain values: no window, no GL.
#pragma once

#include "game/replay_format.h"
#include "game/simulation.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

inline constexpr std::array<double, 5> replaySpeeds{0.25, 0.5, 1.0, 2.0, 4.0};
inline constexpr int normalSpeed = 2;  // 1x
// How far the arrow keys seek.
inline constexpr double seekSeconds = 5.0;

class ReplayPlayback {
public:
    // The replay on a copy of the world as set up, turned with the replay's own sensitivity.
    ReplayPlayback(const RulesWorld& start, Replay replay);

    // One frame of frameSeconds, at the speed, unless held; returns the steps run. The recorded
    // steps are all there is: at the last one the playback holds (world and countdown stand
    // still) until it is sought back and played on. eachStep runs before every step (a ghost
    // keeps in step with it).
    int advance(double frameSeconds, GameEvents& events, const std::function<void()>& eachStep = {});
    // Runs the game again from its start up to the step (clamped to the recording), keeping no events.
    void seek(long step);

    bool playing() const { return playing_; }
    void setPlaying(bool playing) { playing_ = playing; }
    int speedIndex() const { return speed_; }
    double speed() const { return replaySpeeds[static_cast<std::size_t>(speed_)]; }
    void faster();
    void slower();
    void setSpeed(int index);

    long step() const { return session_->steps(); }
    long lastStep() const { return static_cast<long>(replay_.steps.size()); }
    const GameSession& session() const { return *session_; }
    const GameState& state() const { return session_->state(); }
    const Replay& replay() const { return replay_; }

private:
    RulesWorld start_;
    Replay replay_;
    std::optional<GameSession> session_;
    StepClock clock_;
    bool playing_ = true;
    int speed_ = normalSpeed;
};

// Where the arrow keys seek from step: seekSeconds on (direction 1) or back (-1), within the
// recording.
long seekTarget(long step, long lastStep, int direction);
// The step at a place on the time bar (0 its start, 1 its end).
long stepAtFraction(double fraction, long lastStep);
// "1:05" for 65.4 seconds.
std::string clockText(double seconds);
// "1/4x", "1/2x", "1x", "2x", "4x".
std::string speedText(double speed);
