// A frame's sound: the events' cues (now or later), the countdown's beeps, the loops under
// everything, the listener at the camera and the master gain, handed to the engine.
#pragma once

#include "audio/audio_engine.h"
#include "audio/sound_cues.h"
#include "audio/voice_pool.h"

#include <array>
#include <vector>

// What the frame tells the sound besides its events.
struct SoundFrame {
    double time = 0.0;  // game seconds of the state the frame shows
    Listener listener;
    float flightSpeed = 0.0f;
    double timeLeftBefore = 0.0;  // the countdown before and after the frame's steps
    double timeLeftAfter = 0.0;
    std::array<glm::vec3, 2> windmills{};  // their hubs
    int volume = 100;
    bool muted = false;
};

class Soundscape {
public:
    explicit Soundscape(AudioEngine& engine) : engine_(engine) {}
    // Without a device it returns at once: silence costs nothing.
    void update(const std::vector<SoundEvent>& events, const SoundFrame& frame);
    std::size_t waitingCues() const { return queue_.size(); }
    // A new game's clock starts at 0 again: what waited for the last game's times is dropped.
    void restart() { queue_.clear(); }

private:
    AudioEngine& engine_;
    CueQueue queue_;
};
