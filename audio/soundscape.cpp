// The frame's sound.
#include "audio/soundscape.h"

#include <glm/geometric.hpp>

// The listener is set before any cue starts, so new sounds are heard from this frame's place.
// Every cue goes through the queue: one with a time up to frame.time starts in this same call, a
// firework's bang waits for a later one.
void Soundscape::update(const std::vector<SoundEvent>& events, const SoundFrame& frame) {
    if (!engine_.active()) return;
    engine_.setMasterGain(masterGain(frame.volume, frame.muted));
    engine_.setListener(frame.listener);

    for (const SoundEvent& event : events) {
        for (const SoundCue& cue : cuesFor(event)) queue_.add(cue);
    }
    // Going from 3.01 to 2.99 seconds left gives one beep. It carries this frame's time, so
    // takeDue hands it out on the next line.
    for (const SoundCue& cue : countdownCues(frame.timeLeftBefore, frame.timeLeftAfter, frame.time)) queue_.add(cue);
    for (const SoundCue& cue : queue_.takeDue(frame.time)) engine_.play(cue, frame.time);

    const glm::vec3& ears = frame.listener.position;
    const BackgroundLevels levels = backgroundLevels(
        frame.flightSpeed, {glm::distance(ears, frame.windmills[0]), glm::distance(ears, frame.windmills[1])});
    engine_.setLoop(LoopSlot::Murmur, SoundId::Murmur, levels.murmur, 1.0f, nullptr);
    engine_.setLoop(LoopSlot::Wind, SoundId::Wind, levels.wind, levels.windPitch, nullptr);
    // Each whoosh follows its own windmill: the first one's place, not the array's data.
    // NOLINTNEXTLINE(readability-container-data-pointer)
    engine_.setLoop(LoopSlot::WhooshA, SoundId::Whoosh, levels.whoosh[0], 1.0f, &frame.windmills[0]);
    engine_.setLoop(LoopSlot::WhooshB, SoundId::Whoosh, levels.whoosh[1], 0.93f, &frame.windmills[1]);
}
