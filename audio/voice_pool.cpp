// The voice choice and the waiting cues.
#include "audio/voice_pool.h"

#include <algorithm>

// The first free voice ends the search. Among busy ones both comparisons are strict, so a full tie
// keeps the lower index. voices must not be empty: the result would be 0, an index that does not
// exist.
std::size_t pickVoice(const std::vector<VoiceState>& voices) {
    std::size_t best = 0;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const VoiceState& v = voices[i];
        if (!v.busy) return i;
        const VoiceState& b = voices[best];
        if (v.gain < b.gain || (v.gain == b.gain && v.started < b.started)) best = i;
    }
    return best;
}

std::vector<SoundCue> CueQueue::takeDue(double now) {
    // Both steps are stable, so cues with equal times leave in the order they were added.
    auto notYet = std::stable_partition(cues_.begin(), cues_.end(), [now](const SoundCue& c) { return c.time <= now; });
    std::vector<SoundCue> due(cues_.begin(), notYet);
    cues_.erase(cues_.begin(), notYet);
    std::stable_sort(due.begin(), due.end(), [](const SoundCue& a, const SoundCue& b) { return a.time < b.time; });
    return due;
}
