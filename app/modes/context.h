// What the modes share: the window, the world, the sound, the frame's timing and the machine,
// and the frame's work every running mode does the same way after its steps.
#pragma once

#include "app/frame_stats.h"
#include "app/game_events.h"
#include "app/modes/mode.h"

struct GLFWwindow;
struct World;
class GameSession;
class GameSound;
class PlayedGames;

struct ModeContext {
    GLFWwindow* window = nullptr;
    World* world = nullptr;
    GameSound* sound = nullptr;
    PlayedGames* games = nullptr;  // the played games and their store; none while watching a replay
    FrameStats stats;
    long tracedFrames = 0;
    ModeMachine modes;

    // A mode's event: the table decides, the machine carries it out.
    void handle(ModeEvent event) { modes.handle(*this, event); }
};

// After a frame's steps of the shown game: the console's goal lines, the fireworks, the scene
// showing the game, and the sound hearing the events (and what else the viewer made heard).
void hearSteps(ModeContext& context, const GameSession& game, const GameEvents& events, double timeLeftBefore,
               const GameEvents& alsoHeard = {});
// Then the camera matrices for the state after the last step, and with VORTBALL_TRACE=1 the
// events' and the frame's trace lines. frameStart is the clock at the frame's start.
void traceSteps(ModeContext& context, const GameEvents& events, double frameStart);

// The world as it stands, drawn with the mode's overlay; particles move by deltaTime. The
// caller swaps.
void drawWorld(ModeContext& context, float deltaTime, const ModeOverlay& overlay);
