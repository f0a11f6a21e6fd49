// A fingerprint of the rules a game is played under: their numbers, their revision and the world
// they play on (the stadium's frame, the rings, the hulls, the obstacle). A replay records it; a
// replay of other rules would not play the same game and is refused.
#pragma once

#include "game/replay_format.h"
#include "game/rules_world.h"

#include <cstdint>
#include <string>

std::uint64_t rulesFingerprint(const RulesWorld& world);

// What is wrong with playing the replay under the rules of this fingerprint: empty when it
// names the same rules or none (replays from before fingerprints play as they always did), else
// "was played under rules X; this game's rules are Y".
std::string rulesProblem(const Replay& replay, std::uint64_t fingerprint);
