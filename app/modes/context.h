// What the modes share: the window, the world, the sound, the frame's timing and the machine,
// and the frame's work every running mode does the same way after its steps.
#pragma once

#include "app/frame_stats.h"
#include "game/game_events.h"
#include "app/modes/mode.h"
#include "app/window_mode.h"
#include "game/replay_format.h"
#include "menu/menu_ui.h"

#include <deque>
#include <functional>
#include <optional>

struct GLFWwindow;
struct GameState;
struct World;
class GameSession;
class GameSound;
class PadSource;
class PlayedGames;

struct ModeContext {
    GLFWwindow* window = nullptr;
    World* world = nullptr;
    GameSound* sound = nullptr;
    PlayedGames* games = nullptr;  // the played games and their store; none while watching --replay
    MenuUi* menus = nullptr;
    PadSource* pad = nullptr;           // the gamepad's one seam
    std::optional<PadState> padBefore;  // the pad as the last frame read it; none: not plugged in
    FrameStats stats;
    long tracedFrames = 0;
    ModeMachine modes;
    std::deque<MenuNav> nav;           // the keys' navigation, one step a menu frame
    std::optional<ModeChange> chosen;  // what a menu's item asked for, handled once its frame is drawn
    bool hadFocus = false;             // the window had the focus: only then can it lose it
    bool redrawRequested = false;      // a still picture must be drawn again
    bool screenshotRequested = false;  // F12: taken after the next composite
    ScreenRect windowed;               // where the window stood before it went full screen

    // A mode's event: the table decides, the machine carries it out. With VORTBALL_TRACE=1 a
    // change of the current mode is a trace line ("trace mode KeptGames").
    void handle(const ModeChange& change);
    // The navigation for the menus' next frame: one step at a time, each followed by a frame
    // without, so that a focus moved settles before the next key acts on it.
    MenuNav takeNav();

    // A key, a resize or the window system asks for the still picture to be drawn again; taking
    // the request clears it.
    void requestRedraw() { redrawRequested = true; }
    bool takeRedrawRequest();
    // F11 and the settings: full screen and back; the focus that goes meanwhile is no reason to pause.
    void switchFullscreen();
};

// Once a frame: the pad read, its coming or going told (a pad pulled out in play pauses), and
// its state handed to the current mode.
void updatePad(ModeContext& context);

// A mode with a menu: the navigation keys are the menus' own, one step a frame (a key pressed
// and let go within one frame still counts, and several within one frame each count), and ImGui
// sees the other keys, the pointer, the buttons and the wheel; the pad's D-pad and left stick
// move the focus, A chooses, B goes back, Start plays on from the pause menu. Each mode
// overrides what it does otherwise.
class MenuMode : public Mode {
public:
    bool key(ModeContext& context, int key, int scancode, int action, int mods) override;
    void point(ModeContext& context, double x, double y) override;
    void click(ModeContext& context, int button, int action) override;
    void scroll(ModeContext& context, double x, double y) override;
    void pad(ModeContext& context, const PadState& now, const PadState& before) override;
};

// One frame of the player's game: the held keys, its steps, what hears them (the ghost's goals
// too); the countdown's end is the mode event TimeUp, and the game is kept once time is up and
// no ball can score any more.
void playGameFrame(ModeContext& context, const FrameTiming& timing);

// After a frame's steps of the shown game: the console's goal lines, the fireworks, the scene
// showing the game, and the sound hearing the events (and what else the viewer made heard).
void hearSteps(ModeContext& context, const GameSession& game, const GameEvents& events, double timeLeftBefore,
               const GameEvents& alsoHeard = {});
// Then the camera matrices for the state after the last step, and with VORTBALL_TRACE=1 the
// events' and the frame's trace lines for the shown game's state. frameStart is the clock at the
// frame's start.
void traceSteps(ModeContext& context, const GameEvents& events, double frameStart, const GameState& shown);

// The world as it stands, drawn with the mode's overlay; particles move by deltaTime. The
// caller swaps. The menus' kept picture of the world no longer holds.
void drawWorld(ModeContext& context, float deltaTime, const ModeOverlay& overlay);

// A menu's frame over a world that stands still: the world's kept picture (drawn again when a
// key, a resize or the window system asked for it, or when there is none at this size),
// darkened, with the menu the mode draws between the menus' begin and end. Returns false when
// nothing needs drawing.
bool drawMenuOverStillWorld(ModeContext& context, const ModeOverlay& overlay, float darkness,
                            const std::function<void()>& drawMenu);
// A menu's frame over the running world, drawn just now.
void drawMenuOverWorld(ModeContext& context, const std::function<void()>& drawMenu);
// The framebuffer's size now.
void framebufferSize(ModeContext& context, int& width, int& height);
// Whether the pointer is on the menu panel placed by the layout for a picture of the
// framebuffer's size: asked of the pointer now, not of the menus' last frame, which may have
// seen it elsewhere (a click that moved the pointer arrives before any frame shows the move).
bool pointerOn(ModeContext& context, const std::function<MenuRect(float width, float height)>& panel);
