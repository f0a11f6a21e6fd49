// Level files: a level written by hand in TOML (docs/LEVELS.md), read with toml++ and checked
// value by value. A file that is not sound is named in one line with the line it goes wrong on;
// nothing of it is played.
#pragma once

#include "game/level.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Nothing larger is read: a level is a page of text.
inline constexpr std::size_t maxLevelFileBytes = 64 * 1024;
// How much one level may hold.
inline constexpr std::size_t maxLevelRings = 32;
inline constexpr std::size_t maxLevelWindmills = 12;
inline constexpr std::size_t maxLevelBlocks = 64;
inline constexpr std::size_t maxRingPathPoints = 16;
inline constexpr std::size_t maxLessonLines = 3;
inline constexpr std::size_t maxLessonLineLength = 90;
inline constexpr std::size_t maxLevelNameLength = 40;

// The play volume every level's things must stand in: the arena's, inside its walls, floor and
// roof (in world units).
inline constexpr glm::vec3 playVolumeLow{-60.0f, -1.9f, -38.0f};
inline constexpr glm::vec3 playVolumeHigh{60.0f, 34.0f, 38.0f};

// A windmill's reach from its hub at size 1: half its arm, and a blade's tip beyond the arm's end.
inline constexpr float windmillReach = 7.7f;

// The level, or what is wrong: "NAME:LINE: what" (the line left out where the fault has none).
struct LevelReading {
    std::optional<Level> level;
    std::string problem;
};

// The level the text describes; sourceName names it in the problem ("first-catch.toml").
LevelReading parseLevel(const std::string& text, const std::string& sourceName);
// A level file from disk: a regular file of at most maxLevelFileBytes, named by its file name.
LevelReading readLevelFile(const std::string& path);

// The level files of a folder (*.toml, in name order), each read; a folder that is not there
// holds none.
struct LevelFile {
    std::string path;
    LevelReading reading;
};
std::vector<LevelFile> readLevelFolder(const std::string& folder);
