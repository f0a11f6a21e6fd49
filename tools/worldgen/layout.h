// The world's sizes and places in world units, derived from the numbers the game fixes.
#pragma once

#include <glm/glm.hpp>

#include <array>

namespace layout {

// ---- Numbers the game fixes; everything below is sized around them. ----
inline constexpr glm::vec3 kCameraStart{15.0f, 15.0f, 0.0f};
inline constexpr glm::vec3 kBallSpawn{0.0f, 12.0f, 0.0f};
inline constexpr float kSpawnSpread = 12.5f;                      // half edge of the respawn cube
inline constexpr float kGoalRadius = 1.25f;                       // a goal counts within this of a ring centre
inline constexpr float kBallHullMargin = 20.0f;                   // in hull units
inline constexpr float kPlayerHullMargin = 0.25f;                 // in hull units
inline constexpr glm::vec3 kSunPosition{360.0f, 675.0f, 600.0f};  // about 972 from the origin
inline constexpr float kCameraFar = 3000.0f;
inline constexpr float kCameraNear = 0.05f;

// ---- Ball ----
inline constexpr float kBallRadius = 0.5f;  // well inside the 1.25 opening of a ring

// One hull unit in world units. The ball's hull margin of 20 hull units then equals its radius,
// so a flying ball bounces when its surface, not its centre, meets a wall. Written as the
// <unit meter> of the bounds files; the obstacle model shares it so its hulls follow its parts.
inline constexpr float kHullUnit = kBallRadius / kBallHullMargin;  // 0.025

// ---- Play volume: the inner faces of the bounds hulls ----
inline constexpr float kPlayHalfLength = 60.0f;  // along x, the goal axis
inline constexpr float kPlayHalfWidth = 38.0f;   // along z
inline constexpr float kPlayFloor = -1.9f;       // the lowest resting ball (y = -0.5) clears it by 1.4
inline constexpr float kPlayCeiling = 34.0f;     // the highest respawn (y = 24.5) clears it by 9.5
// The fastest ball (about 90 per second) moves 18 in a 5-fps frame; a thicker wall still
// catches it in the frame it enters.
inline constexpr float kBoundsThickness = 20.0f;
// Drawn surfaces stand this far behind the hull faces that guard them: the camera stops
// 0.25 hull units (0.006) before a hull, and the corners of its near plane lie about 0.066
// from its eye, so it cannot clip into what it sees.
inline constexpr float kHullClearance = 0.1f;
inline constexpr float kPitchY = kPlayFloor - kHullClearance;  // -2.0

// ---- Pitch, boards and stands ----
inline constexpr float kBoardsInnerX = kPlayHalfLength + kHullClearance;  // 60.1
inline constexpr float kBoardsInnerZ = kPlayHalfWidth + kHullClearance;   // 38.1
inline constexpr float kBoardsThickness = 0.3f;
inline constexpr float kBoardsHeight = 1.3f;
// The stands ring the pitch at offsets from the boards' back face, rounded at the corners.
inline constexpr float kStandsBaseX = kBoardsInnerX + kBoardsThickness;  // 60.4
inline constexpr float kStandsBaseZ = kBoardsInnerZ + kBoardsThickness;  // 38.4
inline constexpr float kWalkwayWidth = 1.0f;                             // between the boards and the podium wall
inline constexpr float kPodiumTop = 1.0f;                                // the first tier's height
inline constexpr int kTierCount = 18;
inline constexpr float kTierRise = 0.9f;
inline constexpr float kTierDepth = 1.6f;
inline constexpr float kRimHeight = 3.0f;  // wall above the last tier
inline constexpr float kRoofHeight = 22.5f;
inline constexpr float kRoofThickness = 0.6f;
inline constexpr float kRoofOverhang = 9.0f;  // how far the roof reaches in over the tiers
inline constexpr float kMarkingWidth = 0.25f;
inline constexpr float kMarkingLift = 0.05f;  // above the grass, enough for depth precision at 100

// ---- Goals: three rings on posts at each end of the x axis, each facing along x ----
inline constexpr float kGoalX = 42.0f;
inline constexpr int kRingsPerEnd = 3;
inline constexpr std::array<glm::vec2, kRingsPerEnd> kRingYZ{{{8.0f, -7.0f}, {12.0f, 0.0f}, {8.0f, 7.0f}}};
inline constexpr float kRingTube = 0.14f;                    // tube radius
inline constexpr float kRingMean = kGoalRadius + kRingTube;  // the opening's edge is the goal radius
inline constexpr float kPostRadius = 0.12f;
// A post's hull stops one ball diameter below the opening, so a ball passing through the
// ring's lowest allowed point never touches it.
inline constexpr float kPostHullGap = 2.0f * kBallRadius;

// ---- Obstacle: a windmill halfway between the centre and each goal end ----
inline constexpr float kWindmillX = 26.0f;
inline constexpr float kHubY = 13.0f;
inline constexpr float kArmReach = 5.0f;                             // hub to each child's axis
inline constexpr glm::vec3 kArmHalf{kArmReach + 0.5f, 0.45f, 0.3f};  // in the arm's own frame
inline constexpr glm::vec3 kBladeHalf{2.6f, 0.35f, 0.2f};
inline constexpr float kBladeOffset = -0.6f;  // children turn in front of the arm (towards the centre)
// The static tower stands behind the rotor, on the goal side.
inline constexpr float kTowerNear = kWindmillX + 0.5f;  // its face towards the rotor
inline constexpr float kTowerFar = kWindmillX + 1.3f;
inline constexpr float kTowerHalfZ = 0.4f;
inline constexpr float kTowerTop = kHubY + 0.6f;
inline constexpr float kAxleRadius = 0.2f;

// ---- Sky: a sphere beyond the sun (972 from the origin, its sprite reaching 127 further) and,
// from anywhere in the play volume (at most 79 from the origin), within the far plane. Where
// it crosses the sun's shadow box (283 from the box's axis at most) it lies behind the sun or
// deeper than 2000, so it casts no shadow.
inline constexpr float kSkyRadius = 1800.0f;

}  // namespace layout
