// What is drawn of a ghost: its player as a glassy sphere with a fading trail, its ball in gold,
// and the ring of its goal flashing; fainter once its game is over.
#pragma once

#include "game/ghost.h"
#include "render/ghost_pass.h"

#include <vector>

// What the ghost pass draws of the ghost now.
std::vector<GhostInstance> ghostInstances(const Ghost& ghost);
