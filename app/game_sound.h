// The game's sound: the engine opened at start, and each frame's events, listener, countdown
// and loops taken from the world and the game state.
#pragma once

#include "game/game_events.h"
#include "audio/audio_engine.h"
#include "audio/soundscape.h"

#include <memory>

struct World;
struct GameState;

class GameSound {
public:
    // Opens the device (or says there is none) and reads the sound files; acceptSilentOutput
    // as for AudioEngine.
    explicit GameSound(bool acceptSilentOutput = false);
    // After the frame's steps: their events, the countdown from timeLeftBefore to where the
    // state is now, and the world as it stands at time (game seconds).
    void frame(const World& world, const GameState& state, const GameEvents& events, double time,
               double timeLeftBefore);
    // A ghost's goals at these rings: their soft cue goes with the next frame's sounds.
    void ghostGoals(const std::vector<glm::vec3>& rings, double time);
    // A new game in the same window: its time starts again, the last game's waiting cues go.
    void newGame() { soundscape_.restart(); }
    // The game's pause: every sound holds where it stands and goes on from there.
    void pauseAll() { engine_.pauseAll(); }
    void resumeAll() { engine_.resumeAll(); }
    // The device's clock in seconds, -1 without a device (for the trace).
    double clock() const { return engine_.clockSeconds(); }
    // One-shot sounds playing right now.
    std::size_t voicesPlaying() { return engine_.busyVoices(); }

private:
    AudioEngine engine_;
    Soundscape soundscape_;
    std::vector<SoundEvent> ghostGoals_;
};
