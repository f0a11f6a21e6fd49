// The ghost's game.
#include "game/ghost.h"

#include <algorithm>

// The replay's sensitivity must be in the start world before seek builds the first session from
// it.
Ghost::Ghost(const RulesWorld& start, Replay replay) : start_(start), replay_(std::move(replay)) {
    start_.camera.mouseSensitivity = replay_.mouseSensitivity;
    seek(0);
}

void Ghost::step() {
    if (ended()) return;
    GameEvents events;
    session_->step(replay_.steps[static_cast<std::size_t>(session_->steps())], events);
    for (const GameEvent& e : events) {
        if (e.kind != EventKind::Goal) continue;
        flashes_.push_back({e.ring, e.step});
        goalPlaces_.push_back(ringPoseAt(start_.rings[static_cast<std::size_t>(e.ring)], stepTime(e.step - 1)).centre);
    }
    // A flash that has played out is dropped; the trail keeps its last second.
    while (!flashes_.empty() && session_->steps() - flashes_.front().step > ghostFlashSteps) {
        // Flashes are added in step order, so the oldest stands first and testing the front is
        // enough.
        flashes_.erase(flashes_.begin());
    }
    if (session_->steps() % ghostTrailSpacing == 0) {
        trail_.push_back(playerPosition(session_->world()));
        if (trail_.size() > ghostTrailLength) trail_.pop_front();
    }
}

// Nothing runs backwards: a seek starts a new session from the seed and replays from step 0,
// stopping at the recording's end if the step lies beyond it.
void Ghost::seek(long step) {
    session_.emplace(start_, replay_.seed);
    trail_.clear();
    flashes_.clear();
    goalPlaces_.clear();
    const long last = static_cast<long>(replay_.steps.size());
    while (session_->steps() < std::min(step, last)) Ghost::step();
    // Goals passed on the way are dropped, so the next takeGoalPlaces reports none of them.
    goalPlaces_.clear();
}

std::vector<glm::vec3> Ghost::takeGoalPlaces() {
    std::vector<glm::vec3> places;
    places.swap(goalPlaces_);
    return places;
}
