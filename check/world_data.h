// The rules' world read from the game's data with Assimp alone: the stadium's frame, the goal
// rings, the obstacle's parts and the collision hulls, without meshes, textures, a GL context
// or the scene. The game's set-up and the checker read the hulls and the obstacle the same way.
#pragma once

#include "game/rules_world.h"

#include <assimp/matrix4x4.h>
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

// The world data's files, relative to the data folder.
inline constexpr const char* stadiumPath = "_3D/vortballStadium/stadium_9.dae";
inline constexpr const char* goalMarkersPath = "_3D/vortballStadium/goal_nulls3.dae";
inline constexpr const char* boundsPath = "_3D/vortballStadium/bounds_4.dae";
inline constexpr const char* obstacleBoundsPath = "_3D/vortballStadium/obstacle_bounds2.dae";
inline constexpr const char* obstaclePath = "_3D/vortballStadium/obstacle2.dae";

// Assimp's row-major matrix as GLM's column-major one.
glm::mat4 toGlm(const aiMatrix4x4& m);

// Appends one hull per mesh of the model file to out, each bounded by its own mesh's planes
// and placed by that mesh's node (several meshes in one node are several solids). On an import
// failure it writes "ERROR::ASSIMP:: ", the file and the reason to standard error and appends
// nothing; a mesh without normals is skipped with a line naming the file and the mesh. Returns
// the number appended.
std::size_t loadCollisionHulls(const std::string& path, std::vector<CollisionHull>& out);

// The stadium's bounds, then the obstacle's six hulls: the rules need both. Empty with the
// problem (naming the file) when the bounds give no hull or the obstacle not exactly six.
std::vector<CollisionHull> loadRulesHulls(std::string& problem);

// The rules' world of a new game from the data folder (the working directory), the player
// turning at the given sensitivity; none, with the problem naming the file, when a model does
// not import, the obstacle lacks its parts or the hulls are not all there.
std::optional<RulesWorld> loadRulesWorld(float mouseSensitivity, std::string& problem);
