// Which of a small pool of OpenAL sources a new sound takes, and the cues waiting for their
// moment: plain values, so the choices are tested without a device.
#pragma once

#include "audio/sound_cues.h"

#include <cstddef>
#include <vector>

struct VoiceState {
    bool busy = false;     // still playing
    float gain = 0.0f;     // the cue's gain it was started with
    double started = 0.0;  // game seconds
};

// A free voice if there is one; when all are busy the quietest, and among the quietest the oldest.
std::size_t pickVoice(const std::vector<VoiceState>& voices);

// Cues that start later (a firework's burst): kept until their time comes.
class CueQueue {
public:
    void add(const SoundCue& cue) { cues_.push_back(cue); }
    // The cues whose time is at or before now, in the order of their times; they leave the queue.
    std::vector<SoundCue> takeDue(double now);
    std::size_t size() const { return cues_.size(); }
    void clear() { cues_.clear(); }

private:
    std::vector<SoundCue> cues_;
};
