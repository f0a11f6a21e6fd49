// The game's modes as states: each mode one object with enter, leave, update and draw and its
// own input handlers; one current mode; what an event does in a mode is one row of a table of
// plain values, and a change of mode is one call.
#pragma once

#include "app/hud.h"
#include "input/gamepad.h"

#include <array>
#include <memory>
#include <vector>

enum class ModeId {
    Playing,    // a new game, the countdown running
    Paused,     // the pause menu, over the mode it paused, which it returns to
    GameOver,   // time is up: the last ball may still score, then the game is kept; its menu
    Replay,     // watching a recorded game, with its controls
    KeptGames,  // the table of the kept games
    Settings,   // the settings screen
    Help,       // the keys and how to play
    Keys,       // the keys the player chooses
};
inline constexpr std::size_t modeCount = 8;

// What may change the mode: keys, the window, the game, and the menus' items.
enum class ModeEvent {
    Pause,          // P
    FocusLost,      // the window lost the focus it had
    Click,          // a left click that is on no menu
    PlayAgain,      // Enter on the game over, or its menu's item
    TimeUp,         // the game's countdown ran out
    Escape,         // Escape: back one screen, or the program's end where play would end it
    Back,           // Backspace: back one screen
    Resume,         // the pause menu's items ...
    Restart,        //
    OpenKeptGames,  //
    OpenSettings,   //
    OpenHelp,       //
    Watch,          // watch a game (context.toWatch)
    Quit,           // the menus' Quit
    PadLost,        // the gamepad was pulled out
    KeyChoice,      // the settings' Keys
    Race,           // a new game against a kept game's ghost (the played games know which)
};
inline constexpr std::size_t modeEventCount = 17;

// The table's answer: stay, cover the mode with another (it returns to it), go back to the mode
// below (Back: or end the program when there is none), the covered mode starts over, go to
// another mode instead, leave every mode for a new first one (Reset), or end the program.
struct Transition {
    enum class Kind { Stay, Push, Pop, Back, Restart, GoTo, Reset, Quit };
    Kind kind = Kind::Stay;
    ModeId to = ModeId::Playing;  // for Push and GoTo

    bool operator==(const Transition& o) const { return kind == o.kind && (to == o.to || !hasTarget()); }
    bool hasTarget() const { return kind == Kind::Push || kind == Kind::GoTo || kind == Kind::Reset; }
};

// What the event does in the mode.
Transition transitionFor(ModeId from, ModeEvent event);

const char* modeName(ModeId mode);
const char* modeEventName(ModeEvent event);

struct ModeContext;
struct FrameTiming;

class Mode {
public:
    virtual ~Mode() = default;
    virtual ModeId id() const = 0;

    // On becoming the current mode from another, and on giving way to one that is not pushed
    // over it. A mode covered by a pushed one is neither left nor entered again: it is uncovered.
    virtual void enter(ModeContext& /*context*/) {}
    virtual void leave(ModeContext& /*context*/) {}
    virtual void uncover(ModeContext& /*context*/) {}
    // Starting over from the pause menu; only modes that can say so.
    virtual bool canRestart() const { return false; }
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
    // Enters the first mode.
    void start(ModeContext& context, ModeId first);
    // Carries out what the table says the event does in the current mode. Quitting leaves the
    // modes as they stand: the program ends after this frame.
    void handle(ModeContext& context, ModeEvent event);

    Mode& current() const { return *stack_.back(); }
    // The mode the current one covers, or null.
    Mode* below() const { return stack_.size() > 1 ? stack_[stack_.size() - 2] : nullptr; }
    // The first mode, which everything else covers.
    Mode& bottom() const { return *stack_.front(); }
    bool inStack(ModeId id) const;
    // The game the topmost mode that shows one shows; null when none does.
    const GameState* shownGame(const ModeContext& context) const;
    bool quitting() const { return quitting_; }

private:
    Mode& mode(ModeId id) const;

    std::array<std::unique_ptr<Mode>, modeCount> modes_;
    std::vector<Mode*> stack_;
    bool quitting_ = false;
};
