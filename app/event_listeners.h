// What the frame does with its steps' events: the console's goal lines and the fireworks.
#pragma once

#include "game/fireworks.h"
#include "game/game_events.h"

#include <ostream>

class ParticleSystem;

// "GOAL!!!!!!", then "score: " and the new score, then an empty line, for every goal.
void printGoals(const GameEvents& events, std::ostream& out);

// Appends the launch record to the particle list.
void launchFirework(ParticleSystem& particles, const FireworkLaunch& launch);

// Every firework event's launch goes into the particle list.
void launchFireworks(const GameEvents& events, ParticleSystem& particles);
