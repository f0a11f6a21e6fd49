// A ghost: a kept game run again beside the player's, step for step, by its own rules' world,
// seed and random values from its replay. It is seen (its player with a short trail, its ball,
// the ring it scores through flashing, its score on the HUD) and never felt: nothing of it
// touches the player's game, its fireworks or its sound.
#pragma once

#include "app/simulation.h"
#include "files/replay_format.h"
#include "render/ghost_pass.h"

#include <deque>
#include <vector>

// Steps between two places of the trail, and how many it keeps: the last second.
inline constexpr long ghostTrailSpacing = 12;
inline constexpr std::size_t ghostTrailLength = 20;
// How long the ring of a ghost's goal flashes.
inline constexpr long ghostFlashSteps = stepsPerSecond;

class Ghost {
public:
    // The replay's game on a copy of the world as set up, with its own sensitivity.
    Ghost(const RulesWorld& start, Replay replay);
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;
    Ghost(Ghost&&) = delete;
    Ghost& operator=(Ghost&&) = delete;
    ~Ghost() = default;

    // One step beside the player's. Once its recording is over its game has ended: it stands
    // where it was.
    void step();
    // Runs it again from its start up to the step.
    void seek(long step);

    bool ended() const { return session_->steps() >= static_cast<long>(replay_.steps.size()); }
    int score() const { return state_.score; }
    long steps() const { return session_->steps(); }
    const GameSession& session() const { return *session_; }
    // Where its goals were scored since the last call, for their soft cue.
    std::vector<glm::vec3> takeGoalPlaces();

    // What the ghost pass draws of it now.
    std::vector<GhostInstance> instances() const;

private:
    RulesWorld start_;
    Replay replay_;
    GameState state_;
    std::optional<GameSession> session_;
    std::deque<glm::vec3> trail_;
    struct Flash {
        int ring;
        long step;
    };
    std::vector<Flash> flashes_;
    std::vector<glm::vec3> goalPlaces_;
};
