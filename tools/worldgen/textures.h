// The procedural texture images of the models, and where each model names them.
#pragma once

#include <string>

namespace textures {

// Paths as the stadium, sky and obstacle materials name them (relative to their folder).
inline const std::string kGrass = "textures/grass.png";
inline const std::string kBoards = "textures/boards.png";
inline const std::string kBoardsSpecular = "textures/boards_spec.png";
inline const std::string kCrowd = "textures/crowd.png";
inline const std::string kConcrete = "textures/concrete.png";
inline const std::string kRoof = "textures/roof.png";
inline const std::string kRoofSpecular = "textures/roof_spec.png";
inline const std::string kMetal = "textures/metal.png";
inline const std::string kMetalSpecular = "textures/metal_spec.png";
inline const std::string kTower = "textures/tower.png";
inline const std::string kHazard = "textures/hazard.png";
inline const std::string kHazardSpecular = "textures/hazard_spec.png";
inline const std::string kSail = "textures/sail.png";
inline const std::string kSky = "textures/sky.png";
// Named by the ball model, relative to its own folder.
inline const std::string kBall = "textures/ball.png";

// Writes every stadium, sky and obstacle texture below stadiumDir and the ball's below ballDir.
bool writeModelTextures(const std::string& stadiumDir, const std::string& ballDir);

}  // namespace textures
