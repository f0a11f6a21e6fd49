// The level's author: a player made of the rules library that plays a level to its end and
// searches, at each shot, over the aims it could turn to, by playing each forward on a copy of
// the game. What it plays is a plain recorded game: one input a step, turns of bounded speed.
#pragma once

#include "core/step_input.h"
#include "game/level.h"
#include "game/rules_world.h"

#include <cstdint>
#include <vector>

// The fastest the author turns the view: 1.5 degrees a step is 360 degrees a second.
inline constexpr float authorTurnPerStep = 1.5f;

struct AuthorGame {
    std::uint64_t seed = 0;
    std::vector<StepInput> steps;
    LevelResult result;
    long trials = 0;       // shots tried on copies of the game
    long stepsPlayed = 0;  // steps run on those copies, and the game's own
};

// Plays the level on its world with the seed; verbose prints each shot as it is chosen.
AuthorGame playAsAuthor(const Level& level, const RulesWorld& world, std::uint64_t seed, bool verbose);

// A level designer's measure: the share of moments in the first half of the level's time at
// which the plain arc from the ball's spawn through the first ring scores (windmills in the way
// close it part of the time).
double straightShotOpening(const Level& level, const RulesWorld& world, int samples);
