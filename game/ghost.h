// A ghost: a kept game run again beside the player's, step for step, by its own rules' world,
// seed and random values from its replay. It is seen (its player with a short trail, its ball,
// the ring it scores through flashing, its score on the HUD) and never felt: nothing of it
// touches the player's game, its fireworks or its sound.
#pragma once

#include "game/replay_format.h"
#include "game/simulation.h"

#include <deque>
#include <optional>
#include <vector>

// Steps between two places of the trail, and how many it keeps: the last second.
inline constexpr long ghostTrailSpacing = 12;
inline constexpr std::size_t ghostTrailLength = 20;
// How long the ring of a ghost's goal flashes.
inline constexpr long ghostFlashSteps = stepsPerSecond;

class Ghost {
public:
    // A ring flashing for a goal scored at a step.
    struct Flash {
        int ring;
        long step;
    };

    // The replay's game on a copy of the world as set up, with its own sensitivity.
    Ghost(const RulesWorld& start, Replay replay);

    // One step beside the player's. Once its recording is over its game has ended: it stands
    // where it was.
    void step();
    // Runs it again from its start up to the step.
    void seek(long step);

    bool ended() const { return session_->steps() >= static_cast<long>(replay_.steps.size()); }
    int score() const { return session_->state().score; }
    long steps() const { return session_->steps(); }
    const GameSession& session() const { return *session_; }
    // Where its player was, oldest first, one place every ghostTrailSpacing steps.
    const std::deque<glm::vec3>& trail() const { return trail_; }
    // The rings of its goals still flashing, oldest first.
    const std::vector<Flash>& flashes() const { return flashes_; }
    // Where its goals were scored since the last call, for their soft cue.
    std::vector<glm::vec3> takeGoalPlaces();

private:
    RulesWorld start_;
    Replay replay_;
    std::optional<GameSession> session_;
    std::deque<glm::vec3> trail_;
    std::vector<Flash> flashes_;
    std::vector<glm::vec3> goalPlaces_;
};
