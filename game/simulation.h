// A game in fixed steps: the rules' state with its step count and random sequence, how many
// steps each frame runs, and a hash of where the game ended.
#pragma once

#include "core/step_input.h"
#include "game/game_events.h"
#include "game/game_rules.h"

#include <cstdint>
#include <functional>

// A frame never runs more steps than this much time holds: after a long stall the game slows
// down instead of jumping ahead.
inline constexpr double maxFrameSeconds = 0.25;

// One game: its own copy of the rules' world, its own state, step memory and random sequence.
// Two sessions never share anything, so a second game runs beside the player's in the same
// process.
class GameSession {
public:
    // A new game on a copy of the world as set up, with the seed of its random sequence: its
    // clock at the level's time.
    GameSession(const RulesWorld& start, std::uint64_t seed);
    // A game from another state (a tool starting a game mid-flight).
    GameSession(const RulesWorld& start, std::uint64_t seed, const GameState& state);

    // One step with the input the player gave for it; its events are appended.
    void step(const StepInput& input, GameEvents& events);

    long steps() const { return memory_.steps; }
    double time() const { return stepTime(memory_.steps); }
    std::uint64_t seed() const { return seed_; }
    const GameState& state() const { return state_; }
    const RulesWorld& world() const { return world_; }
    // Over the player (place, heading, pitch, velocity), the ball (place, velocity, held, flying),
    // the score and the time: two games that end with the same hash ended the same, to the bit.
    std::uint64_t stateHash() const;

private:
    RulesWorld world_;
    GameState state_;
    StepMemory memory_;
    GameRandom random_;
    std::uint64_t seed_;
};

// The frames' share of steps: each frame's time is added to what the last frames left over,
// capped at maxFrameSeconds; the frame runs the whole steps it holds and carries the rest.
class StepClock {
public:
    int stepsFor(double frameSeconds);
    double carried() const { return carried_; }

private:
    double carried_ = 0.0;
};

// Runs one frame's steps, each with the input nextInput hands out; returns how many ran.
int runFrameSteps(GameSession& session, StepClock& clock, double frameSeconds,
                  const std::function<StepInput()>& nextInput, GameEvents& events);

// The hash as the game prints it: 16 hexadecimal digits.
std::string hashText(std::uint64_t hash);
