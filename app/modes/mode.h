// The game's modes as states: each mode one object with enter, leave, update and draw and its
// own input handlers; one current mode; what an event does in a mode is one row of the table
// (app/modes/mode_table.h), and a change of mode is one call.
#pragma once

#include "app/hud.h"
#include "game/replay_format.h"
#include "app/modes/mode_table.h"
#include "input/gamepad.h"

#include <array>
#include <memory>
#include <vector>

struct ModeContext;
struct FrameTiming;

struct KnownLevel;

// An event and what it carries: Watch and Race name the game to watch or race, StartLevel and
// NextLesson the level to play (none: the level played now).
struct ModeChange {
    ModeChange(ModeEvent event) : event(event) {}  // NOLINT(google-explicit-constructor): an event is a change
    ModeChange(ModeEvent event, std::shared_ptr<const Replay> game) : event(event), game(std::move(game)) {}
    ModeChange(ModeEvent event, const KnownLevel* level) : event(event), level(level) {}

    ModeEvent event;
    std::shared_ptr<const Replay> game;
    const KnownLevel* level = nullptr;
};

class Mode {
public:
    virtual ~Mode() = default;
    virtual ModeId id() const = 0;

    // On becoming the current mode from another (by the change that made it current), and on
    // giving way to one that is not pushed over it. A mode covered by a pushed one is neither
    // left nor entered again: it is uncovered.
    virtual void enter(ModeContext& /*context*/, const ModeChange& /*change*/) {}
    virtual void leave(ModeContext& /*context*/) {}
    virtual void uncover(ModeContext& /*context*/) {}
    // Starting over from the pause menu; only the modes the table calls restartable.
    virtual void restart(ModeContext& /*context*/) {}
    // A running mode's frame after the poll: the steps and what hears them.
    virtual void update(ModeContext& /*context*/, const FrameTiming& /*timing*/) {}
    // Draws the frame and returns true, or returns false when the picture on screen still holds.
    virtual bool draw(ModeContext& context, float deltaTime) = 0;
    // What the mode puts on the overlay.
    virtual ModeOverlay overlay(const ModeContext& /*context*/) const { return {}; }
    // The game the mode shows, or null when it shows none of its own (a screen over another).
    virtual const GameState* shownGame(const ModeContext& /*context*/) const { return nullptr; }
    // A still mode waits for events instead of running frames.
    virtual bool still() const { return false; }

    // Input the mode decides about; keys that act in every mode are handled before it. key
    // returns whether the mode took the key (P, Enter, Escape and Backspace then do nothing else).
    virtual bool key(ModeContext& /*context*/, int /*key*/, int /*scancode*/, int /*action*/, int /*mods*/) {
        return false;
    }
    virtual void point(ModeContext& /*context*/, double /*x*/, double /*y*/) {}
    virtual void click(ModeContext& /*context*/, int /*button*/, int /*action*/) {}
    virtual void scroll(ModeContext& /*context*/, double /*x*/, double /*y*/) {}
    virtual void firework(ModeContext& /*context*/) {}  // F6
    virtual void ghost(ModeContext& /*context*/) {}     // G: the ghost hidden or shown
    // The gamepad, once a frame: its state now and the frame's before.
    virtual void pad(ModeContext& /*context*/, const PadState& /*now*/, const PadState& /*before*/) {}
};

// The current mode and the ones it covers; one object per mode, made at start.
class ModeMachine {
public:
    void add(std::unique_ptr<Mode> mode);
    // Enters the first mode, by the change that starts the program there (Watch a replay, Race
    // a ghost, or Resume to play).
    void start(ModeContext& context, ModeId first, const ModeChange& why);
    // Carries out what the table says the event does in the current mode. Quitting leaves the
    // modes as they stand: the program ends after this frame.
    void handle(ModeContext& context, const ModeChange& change);

    Mode& current() const { return *stack_.back(); }
    // The mode the current one covers, or null.
    Mode* below() const { return stack_.size() > 1 ? stack_[stack_.size() - 2] : nullptr; }
    // The first mode, which everything else covers.
    Mode& bottom() const { return *stack_.front(); }
    bool inStack(ModeId id) const;
    // The modes from the first to the current.
    std::vector<ModeId> stack() const;
    // The game the topmost mode that shows one shows; null when none does.
    const GameState* shownGame(const ModeContext& context) const;
    bool quitting() const { return quitting_; }

private:
    Mode& mode(ModeId id) const;

    std::array<std::unique_ptr<Mode>, modeCount> modes_;
    std::vector<Mode*> stack_;
    bool quitting_ = false;
};
