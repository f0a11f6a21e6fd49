// The ghost's game and what is drawn of it.
#include "app/ghost.h"

#include <cmath>

namespace {

const glm::vec3 ghostBlue(0.55f, 0.8f, 1.0f);
const glm::vec3 ghostGold(1.0f, 0.85f, 0.4f);

}  // namespace

Ghost::Ghost(const RulesWorld& start, Replay replay) : start_(start), replay_(std::move(replay)) {
    start_.camera->mouseSensitivity = replay_.mouseSensitivity;
    seek(0);
}

void Ghost::step() {
    if (ended()) return;
    GameEvents events;
    session_->step(replay_.steps[static_cast<std::size_t>(session_->steps())], events);
    for (const GameEvent& e : events) {
        if (e.kind != EventKind::Goal) continue;
        flashes_.push_back({e.ring, e.step});
        goalPlaces_.push_back(start_.rings[static_cast<std::size_t>(e.ring)]);
    }
    // A flash that has played out is dropped; the trail keeps its last second.
    while (!flashes_.empty() && session_->steps() - flashes_.front().step > ghostFlashSteps) {
        flashes_.erase(flashes_.begin());
    }
    if (session_->steps() % ghostTrailSpacing == 0) {
        trail_.push_back(session_->world().camera->worldPosition());
        if (trail_.size() > ghostTrailLength) trail_.pop_front();
    }
}

void Ghost::seek(long step) {
    state_ = GameState{};
    session_.emplace(start_, state_, replay_.seed);
    trail_.clear();
    flashes_.clear();
    goalPlaces_.clear();
    const long last = static_cast<long>(replay_.steps.size());
    while (session_->steps() < std::min(step, last)) Ghost::step();
    goalPlaces_.clear();
}

std::vector<glm::vec3> Ghost::takeGoalPlaces() {
    std::vector<glm::vec3> places;
    places.swap(goalPlaces_);
    return places;
}

std::vector<GhostInstance> Ghost::instances() const {
    std::vector<GhostInstance> out;
    const RulesWorld& world = session_->world();
    // Fainter once its game is over.
    const float presence = ended() ? 0.5f : 1.0f;
    // The trail, thinner and fainter the older it is.
    for (std::size_t i = 0; i < trail_.size(); ++i) {
        const float age = static_cast<float>(trail_.size() - i) / static_cast<float>(ghostTrailLength);
        out.push_back(
            {glm::vec4(trail_[i], 0.45f * (1.0f - 0.7f * age)), glm::vec4(ghostBlue, 0.25f * (1.0f - age) * presence)});
    }
    out.push_back({glm::vec4(world.camera->worldPosition(), 1.0f), glm::vec4(ghostBlue, 0.45f * presence)});
    // Its ball, a little smaller than the real one's drawing.
    out.push_back({glm::vec4(world.ball->worldPosition(), 0.5f), glm::vec4(ghostGold, 0.4f * presence)});
    // The ring of a goal flashes: beads around its rim (rings face along x), pulsing as they fade.
    for (const Flash& flash : flashes_) {
        const float t = static_cast<float>(session_->steps() - flash.step) / static_cast<float>(ghostFlashSteps);
        const float pulse = 0.5f + 0.5f * std::cos(t * 6.28318531f * 4.0f);
        const glm::vec3 centre = start_.rings[static_cast<std::size_t>(flash.ring)];
        for (int bead = 0; bead < 24; ++bead) {
            const float a = 6.28318531f * static_cast<float>(bead) / 24.0f;
            out.push_back({glm::vec4(centre + 1.25f * glm::vec3(0.0f, std::cos(a), std::sin(a)), 0.18f),
                           glm::vec4(ghostGold, (1.0f - t) * (0.3f + 0.5f * pulse))});
        }
    }
    return out;
}
