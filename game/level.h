// A level as its file describes it, as plain values: its name and lesson, the stadium it is
// played in, what stands there (rings, windmills, blocks), where the ball and the player start,
// its clock, how it counts a game and its medals. check/level_world.h builds the rules' world
// from it; files/level_file.h reads it from TOML.
#pragma once

#include "game/rules_world.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

// Which stadium: the design's own (Classic's: its six rings on posts and its two windmills with
// their towers, all part of it) or the empty arena that levels fill.
enum class Stadium : std::uint8_t { Arena, Classic };

// A windmill: a hub whose arm turns about an axis through it, a blade at each end of the arm
// turning twice as fast, all sized by a factor of Classic's.
struct WindmillPlacement {
    glm::vec3 at{0.0f};
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  // unit length; the arm turns about it
    float speed = hubTurnRate;         // the arm's turn, radians a second; the blades turn twice as fast
    float size = 1.0f;
    float angle = 0.0f;  // the arm's turn at the start, degrees
};

// A solid box: a block, or a wall when it is thin.
struct BlockPlacement {
    glm::vec3 at{0.0f};    // its centre
    glm::vec3 size{1.0f};  // whole edges along x, y, z before its turn
    float turn = 0.0f;     // about the vertical, degrees
};

// A medal: bronze, silver and gold by the level's thresholds, and the author's, for beating the
// score of the game the level's author proved it with.
enum class Medal : std::uint8_t { None, Bronze, Silver, Gold, Author };
const char* medalName(Medal medal);  // "bronze", "silver", "gold", "author"; "" for none

// What a game on a level came to: its goals, and for a level timed to its goals the seconds its
// last goal took (none when time ran out first).
struct LevelResult {
    int goals = 0;
    std::optional<double> seconds;
};

struct Level {
    std::string name;
    std::vector<std::string> lesson;  // two or three lines shown before it starts
    Stadium stadium = Stadium::Arena;
    LevelRules rules;
    glm::vec3 playerAt = cameraStartPosition;
    float playerYaw = 0.0f;     // degrees about the vertical: 0 looks along +z, 90 along +x
    float playerPitch = 0.0f;   // degrees, up positive
    bool playerPlaced = false;  // the file placed the player (Classic's stadium keeps its own start otherwise)
    std::vector<GoalRing> rings;
    std::vector<WindmillPlacement> windmills;
    std::vector<BlockPlacement> blocks;
    // The thresholds in goals, or in seconds for a level timed to its goals (fewer is better).
    double bronze = 1.0, silver = 2.0, gold = 3.0;

    bool timed() const { return rules.scoring == Scoring::TimeToGoals; }
};

// The medal a result earns on the level; the author's when it is at least as good as the
// author's own result (given once the level has an author's game).
Medal medalFor(const Level& level, const LevelResult& result, const std::optional<LevelResult>& author = std::nullopt);
// Whether a result is better than another on the level (more goals; a timed level: finished,
// and sooner).
bool betterResult(const Level& level, const LevelResult& a, const LevelResult& b);
// The line the game-over screen shows: "SILVER! 2 more goals for gold", "GOLD! 1.4 s faster for
// the author's medal", "No medal: 1 more goal for bronze", "AUTHOR MEDAL!".
std::string medalLine(const Level& level, const LevelResult& result, const std::optional<LevelResult>& author);
// The result as the course shows it: "3 goals", "12.35 s", "not finished".
std::string resultText(const Level& level, const LevelResult& result);
