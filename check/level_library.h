// The levels a machine has: Classic (the design's stadium and 40 seconds, built in), the
// Academy's course shipped in the data folder (levels/, in the order of their files' names, each
// with its author's replay beside it) and the player's own level files. A replay names its level
// and the fingerprint of its rules; a replay of a level this machine does not have, or has in
// another form, is refused in one line that names it.
#pragma once

#include "game/level.h"
#include "game/replay_format.h"
#include "game/rules_world.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The course's folder in the data folder, relative to it.
inline constexpr const char* courseFolder = "levels";

// Classic: the design's game, played in its own stadium for 40 seconds; it has no medals.
const Level& classicLevel();

struct KnownLevel {
    Level level;
    enum class Origin { Classic, Course, Player } origin = Origin::Classic;
    std::string path;          // its file; empty for Classic
    std::string authorReplay;  // the author's replay beside it, when there is one
};

class LevelLibrary {
public:
    // Classic alone.
    LevelLibrary();
    // Classic, the course in the data folder (the working directory) and, when a folder is
    // given, the player's level files there. Each file that is not sound, or whose name another
    // level has, is left out with its one line in problems; the others load.
    static LevelLibrary load(const std::string& playerFolder, std::vector<std::string>& problems);

    const std::vector<KnownLevel>& levels() const { return levels_; }
    const KnownLevel* find(const std::string& name) const;
    // The lessons of the course in order, and the player's own.
    std::vector<const KnownLevel*> course() const;
    std::vector<const KnownLevel*> playersOwn() const;

private:
    std::vector<KnownLevel> levels_;
};

// What the level's author proved it with: the result of its author's replay, played here on the
// level, when there is one that reaches the level's gold medal; none otherwise (a level without
// one has no medals).
std::optional<LevelResult> authorResult(const LevelLibrary& library, const KnownLevel& level);
// A game's result on its level, from its end.
LevelResult resultOf(const Level& level, int goals, long finishedAtStep);

// --check-level FILE: whether the level file is sound (one line on out, or its fault on err), and
// how the author's replay beside it (the same name, .vbreplay) plays on it. Returns the exit
// status: 0 when the file is sound and its author's replay, if it has one, reaches its gold.
int checkLevelFile(const std::string& path, std::ostream& out, std::ostream& err);

// The rules' world a replay was played on, turned at its own sensitivity: its level's, when this
// machine has the level in the form it was played in. Otherwise none, and why in words that follow
// the replay's name: "was played on the level \"Rings in order\", which this game does not have".
std::optional<RulesWorld> replayWorld(const LevelLibrary& library, const Replay& replay, std::string& problem);
