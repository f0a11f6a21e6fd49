// What is drawn of a ghost: its player as a glassy sphere with a fading trail, its ball in gold,
// and the ring of its goal flashing; fainter once its game is over.
#pragma once

#include "game/ghost.h"
#include "render/ghost_pass.h"

#include <vector>

// What the ghost pass draws of the ghost now.
std::vector<GhostInstance> ghostInstances(const Ghost& ghost);

// A ghost passing close to the eye would fill the middle of the view: as racing games' ghosts
// do, it fades out near the eye. How much of a sphere shows with its surface this far from the
// eye: nothing within ghostFadeNear, all of it from ghostFadeFar, smoothly between.
inline constexpr float ghostFadeNear = 1.0f;
inline constexpr float ghostFadeFar = 6.0f;
float ghostNearFade(float surfaceDistance);
// The instances as seen from the eye: each one's opacity faded by its nearness.
std::vector<GhostInstance> ghostSeenFrom(std::vector<GhostInstance> instances, const glm::vec3& eye);
