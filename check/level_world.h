// A level's rules' world from the world data, with Assimp alone: Classic's stadium as the game
// always read it, or the arena with the level's blocks, windmills and rings placed as it says,
// their hulls from the academy's pieces (a block, a windmill). The game and the checker build a
// level's world the same way, and the scene places the pieces' drawings by the same matrices.
#pragma once

#include "game/level.h"
#include "game/rules_world.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>

// The academy's pieces, relative to the data folder.
inline constexpr const char* arenaPath = "_3D/vortballStadium/arena.dae";
inline constexpr const char* arenaBoundsPath = "_3D/vortballStadium/arena_bounds.dae";
inline constexpr const char* ringPath = "_3D/vortballStadium/ring.dae";
inline constexpr const char* windmillPath = "_3D/vortballStadium/windmill.dae";
inline constexpr const char* windmillBoundsPath = "_3D/vortballStadium/windmill_bounds.dae";
inline constexpr const char* blockPath = "_3D/vortballStadium/block.dae";
inline constexpr const char* blockBoundsPath = "_3D/vortballStadium/block_bounds.dae";

// One hull unit in world units: the pieces' hull files and the windmill are written in them.
inline constexpr float hullUnit = 0.025f;

// The level's world for a new game, the player turning at the given sensitivity; none, with the
// problem naming the file, when a piece does not import or lacks its parts.
std::optional<RulesWorld> loadLevelWorld(const Level& level, float mouseSensitivity, std::string& problem);

// Where the pieces stand, as the rules and the scene both place them.
// A windmill's hub at the start, in hull units: at its place, its z axis along its axis, turned
// by its start angle about it.
glm::mat4 windmillHub(const WindmillPlacement& windmill);
// A blade's place relative to its hub, from the model's, its reach grown with the windmill's size.
glm::mat4 sizedBlade(const glm::mat4& blade, float size);
// A block drawn: the unit cube moved to its centre, turned about the vertical and sized.
glm::mat4 blockDrawn(const BlockPlacement& block);
// A ring drawn where it stands: the model (facing along x, Classic's opening) turned to face
// its way and sized to its opening.
glm::mat4 ringDrawn(const RingPose& pose, float radius);
