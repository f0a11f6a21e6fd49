// The seven model files of the world as COLLADA documents.
#pragma once

#include "worldgen/collada.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

// Ring centres, the home end (+x) first, then the away end (-x); the goal markers sit here.
std::vector<glm::vec3> goalCentres();

Document stadiumModel();         // the drawn stadium, world units
Document goalMarkerModel();      // one empty node per ring centre, world units
Document boundsModel();          // convex hulls closing the play volume, hull units
Document obstacleModel();        // the two windmills, hull units
Document obstacleBoundsModel();  // one hull per windmill part, in the parts' frames
Document skyModel();             // the sky sphere, world units
Document ballModel();            // the ball, world units

// The academy's pieces, which level files place.
Document arenaModel();           // the stadium without Classic's rings, posts and towers, world units
Document arenaBoundsModel();     // its walls, floor and roof, hull units
Document ringModel();            // one goal ring at the origin facing along x, world units
Document windmillModel();        // one windmill, its hub at the origin turning about z, hull units
Document windmillBoundsModel();  // its hub's hull and its blades', in their frames, hull units
Document blockModel();           // a unit cube about the origin, world units
Document blockBoundsModel();     // the same cube as a hull, hull units

// The stands' skyline as the game reads it: the outer top edge of the rim, below which every
// line of sight from inside meets the stadium.
std::string skylineFile();
