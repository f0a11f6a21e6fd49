// Reading level files: toml++ parses, each value is checked for its type and range, and the
// level as a whole for what cannot be played (a ring in a wall, a start outside the stadium).
#include "files/level_file.h"

#include "files/user_files.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <sstream>

namespace {

// A fault, with the line of the file it lies on (0: none).
struct Fault {
    // Faults are thrown as plain values by the readers below. parseLevel catches them, and
    // located() leaves the number out when it is 0.
    std::size_t line = 0;
    std::string what;
};

// toml++ counts lines from 1 and gives 0 to a node without a source, which agrees with Fault's 0
// for none.
std::size_t lineOf(const toml::node& node) {
    return node.source().begin.line;
}

// A stream drops trailing zeros, so 0.5 reads "0.5" in a message, where std::to_string would give
// "0.500000".
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Reads one table's values, each once, and says which key it does not know.
class Fields {
public:
    // The table is held by reference, so it must outlive this object. The context, such as "ring
    // 2", goes in front of key names in messages; it is empty for the top level.
    Fields(const toml::table& table, std::string context) : table_(table), context_(std::move(context)) {}

    // The key is noted as known even when the table lacks it, and asking twice does no harm.
    // Callers use that to fetch a value first and its node again later, for the line of a fault.
    const toml::node* find(const char* key) {
        known_.emplace_back(key);
        return table_.get(key);
    }

    // A number within [low, high]; the default when the key is absent.
    double real(const char* key, double fallback, double low, double high) {
        const toml::node* node = find(key);
        if (!node) return fallback;
        return checkedReal(*node, key, low, high);
    }
    double requiredReal(const char* key, double low, double high) {
        const toml::node* node = find(key);
        if (!node) throw missing(key);
        return checkedReal(*node, key, low, high);
    }
    int integer(const char* key, int fallback, int low, int high) {
        const toml::node* node = find(key);
        if (!node) return fallback;
        // value_exact converts nothing, so 3.0 is refused as well as text.
        const std::optional<std::int64_t> v = node->value_exact<std::int64_t>();
        if (!v) throw Fault{lineOf(*node), name(key) + " must be a whole number"};
        // The range is tested on the 64-bit value before it is narrowed: 4294967297 is reported as
        // out of range instead of wrapping to 1. The fallback is not tested, so a caller can pass
        // one below low to recognise an absent key.
        if (*v < low || *v > high) {
            throw Fault{lineOf(*node), name(key) + " " + std::to_string(*v) + " is out of range (" +
                                           std::to_string(low) + " to " + std::to_string(high) + ")"};
        }
        return static_cast<int>(*v);
    }
    std::optional<std::string> text(const char* key) {
        const toml::node* node = find(key);
        if (!node) return std::nullopt;
        std::optional<std::string> v = node->value_exact<std::string>();
        if (!v) throw Fault{lineOf(*node), name(key) + " must be text in quotes"};
        return v;
    }
    // [x, y, z] of numbers.
    std::optional<glm::vec3> point(const char* key) {
        const toml::node* node = find(key);
        if (!node) return std::nullopt;
        return pointOf(*node, name(key));
    }
    glm::vec3 requiredPoint(const char* key) {
        const std::optional<glm::vec3> p = point(key);
        if (!p) throw missing(key);
        return *p;
    }

    // Every key the table holds was asked for: a misspelt key is a fault, not silently ignored.
    void done() const {
        // Call this after the last lookup: a key that has not been asked for by then counts as
        // unknown, even if a later line would read it.
        for (const auto& [key, node] : table_) {
            if (std::find(known_.begin(), known_.end(), key.str()) == known_.end()) {
                throw Fault{
                    key.source().begin.line > 0 ? key.source().begin.line : lineOf(node),
                    (context_.empty() ? "" : context_ + ": ") + "unknown key \"" + std::string(key.str()) + "\""};
            }
        }
    }

    std::string name(const char* key) const { return (context_.empty() ? "" : context_ + ": ") + key; }
    std::size_t line() const { return lineOf(table_); }

    // Static, because the points inside a ring's path have no key of their own; the caller passes
    // the name to use in the message.
    static glm::vec3 pointOf(const toml::node& node, const std::string& what) {
        const toml::array* array = node.as_array();
        if (!array || array->size() != 3) throw Fault{lineOf(node), what + " must be three numbers [x, y, z]"};
        glm::vec3 p(0.0f);
        for (std::size_t i = 0; i < 3; ++i) {
            // value<double> takes whole numbers too, so [0, 5, -3] is a valid point. TOML also
            // allows inf and nan; nan would slip through the size test, which is why isfinite is
            // asked first.
            const std::optional<double> v = (*array)[i].value<double>();
            if (!v || !std::isfinite(*v) || std::fabs(*v) > 1e6) {
                throw Fault{lineOf(node), what + " must be three numbers [x, y, z]"};
            }
            p[static_cast<glm::length_t>(i)] = static_cast<float>(*v);
        }
        return p;
    }

private:
    double checkedReal(const toml::node& node, const char* key, double low, double high) const {
        // Integers are numbers too; text, booleans and the like are not.
        if (!node.is_number()) throw Fault{lineOf(node), name(key) + " must be a number"};
        const double v = *node.value<double>();
        // nan compares false with both limits and would pass the range test below, so it has to be
        // refused before it.
        if (!std::isfinite(v)) throw Fault{lineOf(node), name(key) + " must be a number"};
        if (v < low || v > high) {
            throw Fault{lineOf(node),
                        name(key) + " " + number(v) + " is out of range (" + number(low) + " to " + number(high) + ")"};
        }
        return v;
    }
    // There is no value to point at, so the fault carries the line where the table itself begins.
    Fault missing(const char* key) const { return Fault{line(), name(key) + " is missing"}; }

    const toml::table& table_;
    std::string context_;
    std::vector<std::string> known_;
};

// The tables of an array of tables ([[ring]]), at most max of them.
std::vector<const toml::table*> tablesOf(const toml::table& root, const char* key, std::size_t max, const char* what) {
    // The pointers lead into root and last no longer than it does. An absent key gives an empty
    // list, which is no fault here.
    std::vector<const toml::table*> tables;
    const toml::node* node = root.get(key);
    if (!node) return tables;
    const toml::array* array = node->as_array();
    // This catches a single [ring] table, which is not an array; the test inside the loop catches
    // arrays of other things, such as ring = [1, 2].
    if (!array) throw Fault{lineOf(*node), std::string(key) + " must be written [[" + key + "]]"};
    if (array->size() > max) {
        throw Fault{lineOf(*node),
                    std::to_string(array->size()) + " " + what + " are too many (at most " + std::to_string(max) + ")"};
    }
    for (const toml::node& element : *array) {
        const toml::table* table = element.as_table();
        if (!table) throw Fault{lineOf(element), std::string(key) + " must be written [[" + key + "]]"};
        tables.push_back(table);
    }
    return tables;
}

glm::vec3 unitDirection(const glm::vec3& v, std::size_t line, const std::string& what) {
    const float length = glm::length(v);
    // Tested before the division, which a zero length would spoil. Otherwise the vector is scaled
    // to length 1: [3, 0, 4] has length 5 and becomes [0.6, 0, 0.8].
    if (!(length > 1e-3f)) throw Fault{line, what + " must not be [0, 0, 0]"};
    return v / length;
}

bool insideVolume(const glm::vec3& p, float margin) {
    for (glm::length_t i = 0; i < 3; ++i) {
        // The margin is kept along each axis. A sphere that just touches the boundary still counts
        // as inside, since the comparisons are strict.
        if (p[i] - margin < playVolumeLow[i] || p[i] + margin > playVolumeHigh[i]) return false;
    }
    return true;
}

// How far a point lies from a block (0 inside it).
float distanceToBlock(const glm::vec3& p, const BlockPlacement& block) {
    // The turn is given in degrees and negated here, so that the rotation below undoes it. With a
    // turn of 90, an offset of (0, 0, 3) becomes (-3, 0, 0) in the block's frame.
    const float a = -block.turn * 0.017453292f;
    const glm::vec3 d = p - block.at;
    // Into the block's own frame: undo its turn about the vertical.
    const glm::vec3 local(std::cos(a) * d.x + std::sin(a) * d.z, d.y, -std::sin(a) * d.x + std::cos(a) * d.z);
    // The block is centred on its position, so abs folds all corners into one and half the size is
    // the limit. For a block of size (4, 2, 2) and a local offset of (5, 5, 0), the excess is (3,
    // 4, 0) and the distance 5. Axes on which the point lies within the block give 0.
    const glm::vec3 outside = glm::max(glm::abs(local) - 0.5f * block.size, glm::vec3(0.0f));
    return glm::length(outside);
}

// A ball or a ring of this radius at p stands clear of the stadium's walls and every block.
void mustBeClear(const Level& level, const glm::vec3& p, float radius, std::size_t line, const std::string& what,
                 const std::vector<std::size_t>& blockLines) {
    // The stadium is tested before the blocks, so a point that fails both is reported as outside.
    if (!insideVolume(p, radius)) {
        throw Fault{line, what + " at [" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) +
                              "] is outside the stadium or in its walls"};
    }
    // blockLines runs parallel to level.blocks: entry b is the line of block b. The first block
    // that is too near ends the check; a distance equal to the radius passes.
    for (std::size_t b = 0; b < level.blocks.size(); ++b) {
        if (distanceToBlock(p, level.blocks[b]) < radius) {
            throw Fault{line, what + " is inside block " + std::to_string(b + 1) + " (line " +
                                  std::to_string(blockLines[b]) + ")"};
        }
    }
}

// Must run before readMedals, which depends on the scoring and the time limit set here.
void readRules(Fields& top, Level& level) {
    const std::string scoring = top.text("scoring").value_or("any");
    const toml::node* scoringNode = top.find("scoring");
    if (scoring == "any") {
        level.rules.scoring = Scoring::AnyRing;
    } else if (scoring == "order") {
        level.rules.scoring = Scoring::InOrder;
    } else if (scoring == "time") {
        level.rules.scoring = Scoring::TimeToGoals;
    } else {
        throw Fault{scoringNode ? lineOf(*scoringNode) : 0,
                    "scoring must be \"any\", \"order\" or \"time\", not \"" + scoring + "\""};
    }
    level.rules.timeLimit = top.real("time", gameSeconds, 5.0, 300.0);
    if (level.timed()) {
        // The fallback 0 lies below the allowed 1 to 50, so a 0 here means that the key is absent;
        // a written 0 has already been refused as out of range.
        level.rules.goalsToFinish = top.integer("goals", 0, 1, 50);
        if (level.rules.goalsToFinish == 0) throw Fault{top.line(), "goals is missing: a timed level says how many"};
    } else if (top.find("goals")) {
        // Looking the key up also marks it as known, so the player gets this explanation and not
        // "unknown key".
        throw Fault{lineOf(*top.find("goals")), "goals is for scoring = \"time\" only"};
    }
}

// Unlike the ball and player tables, the medals are required, and so are all three values. What
// the values mean follows from the scoring: times in a timed level, numbers of goals in the
// others.
void readMedals(Fields& top, Level& level) {
    const toml::node* node = top.find("medals");
    if (!node) throw Fault{0, "medals is missing: bronze, silver and gold"};
    const toml::table* table = node->as_table();
    if (!table) throw Fault{lineOf(*node), "medals must be a table: { bronze = 1, silver = 2, gold = 3 }"};
    Fields medals(*table, "medals");
    if (level.timed()) {
        const double limit = level.rules.timeLimit;
        // No medal time may exceed the level's time limit, since a game could not last long enough
        // to need it.
        level.bronze = medals.requiredReal("bronze", 0.5, limit);
        level.silver = medals.requiredReal("silver", 0.5, limit);
        level.gold = medals.requiredReal("gold", 0.5, limit);
        // Less time is better, so the order runs opposite to the goals below: gold 30, silver 45,
        // bronze 60 passes. Equal values pass too.
        if (!(level.gold <= level.silver && level.silver <= level.bronze)) {
            throw Fault{lineOf(*node),
                        "medals: a timed level's gold must take no longer than silver, and silver "
                        "no longer than bronze"};
        }
    } else {
        // As with goals, the fallback 0 is below the allowed range and stands for an absent key,
        // which lets one message cover all three.
        level.bronze = medals.integer("bronze", 0, 1, 1000);
        level.silver = medals.integer("silver", 0, 1, 1000);
        level.gold = medals.integer("gold", 0, 1, 1000);
        if (level.bronze == 0 || level.silver == 0 || level.gold == 0) {
            throw Fault{lineOf(*node), "medals: bronze, silver and gold are all needed"};
        }
        // More goals are better here: bronze 1, silver 2, gold 3 passes, and so does 2, 2, 2.
        if (!(level.bronze <= level.silver && level.silver <= level.gold)) {
            throw Fault{lineOf(*node),
                        "medals: gold must ask for at least as many goals as silver, and silver as "
                        "bronze"};
        }
    }
    medals.done();
}

// The lesson is optional, and an empty array is accepted and adds no lines.
void readLesson(Fields& top, Level& level) {
    const toml::node* node = top.find("lesson");
    if (!node) return;
    const toml::array* lines = node->as_array();
    if (!lines || lines->size() > maxLessonLines) {
        throw Fault{lineOf(*node), "lesson must be at most three lines of text: [\"...\", \"...\"]"};
    }
    for (const toml::node& line : *lines) {
        const std::optional<std::string> text = line.value_exact<std::string>();
        if (!text) throw Fault{lineOf(line), "lesson must be lines of text in quotes"};
        if (characterCount(*text) > maxLessonLineLength) {
            throw Fault{lineOf(line),
                        "a lesson line is longer than " + std::to_string(maxLessonLineLength) + " characters"};
        }
        level.lesson.push_back(*text);
    }
}

// Without a [ball] table the level keeps the defaults it was built with. The table gets a Fields
// of its own, so a misspelt key inside it is found by its own done().
void readBall(const toml::table& root, Level& level) {
    const toml::node* node = root.get("ball");
    if (!node) return;
    const toml::table* table = node->as_table();
    if (!table) throw Fault{lineOf(*node), "ball must be a table: [ball]"};
    Fields ball(*table, "ball");
    // An absent "at" keeps the spawn point already in the level.
    level.rules.ballSpawn = ball.point("at").value_or(level.rules.ballSpawn);
    level.rules.respawnSpread = static_cast<float>(ball.real("spread", respawnSpread, 0.0, 50.0));
    ball.done();
}

void readPlayer(const toml::table& root, Level& level) {
    const toml::node* node = root.get("player");
    if (!node) return;
    const toml::table* table = node->as_table();
    if (!table) throw Fault{lineOf(*node), "player must be a table: [player]"};
    Fields player(*table, "player");
    level.playerAt = player.point("at").value_or(level.playerAt);
    level.playerYaw = static_cast<float>(player.real("yaw", 0.0, -360.0, 360.0));
    level.playerPitch = static_cast<float>(player.real("pitch", 0.0, -80.0, 80.0));
    // Set whenever the table exists, even if it gives only a yaw. checkPlayable then tests the
    // start, which may be the level's default position.
    level.playerPlaced = true;
    player.done();
}

// rings and lines grow together, one entry each per table, so that checkPlayable can find a ring's
// line by its index.
void readRings(const toml::table& root, Level& level, std::vector<std::size_t>& lines) {
    for (const toml::table* table : tablesOf(root, "ring", maxLevelRings, "rings")) {
        // The ring joins the list at the end of the loop, so the size plus 1 is the number of the
        // one being read, counted from 1.
        Fields fields(*table, "ring " + std::to_string(level.rings.size() + 1));
        GoalRing ring;
        ring.centre = fields.requiredPoint("at");
        // Without the key the ring keeps its default facing. The second lookup of the same key is
        // there to give a zero vector its line.
        if (const std::optional<glm::vec3> facing = fields.point("facing")) {
            ring.facing = unitDirection(*facing, lineOf(*fields.find("facing")), fields.name("facing"));
        }
        ring.radius = static_cast<float>(fields.real("radius", goalRadius, 0.75, 6.0));
        if (const toml::node* path = fields.find("path")) {
            const toml::array* points = path->as_array();
            if (!points || points->empty() || points->size() > maxRingPathPoints) {
                throw Fault{lineOf(*path), fields.name("path") + " must be 1 to " + std::to_string(maxRingPathPoints) +
                                               " points [[x, y, z], ...]"};
            }
            for (const toml::node& point : *points) ring.path.push_back(Fields::pointOf(point, fields.name("path")));
        }
        ring.speed = static_cast<float>(fields.real("speed", 0.0, 0.0, 40.0));
        ring.spin = static_cast<float>(fields.real("spin", 0.0, -3.0, 3.0));
        // The speed is 0 when it is left out, so this also catches a path whose speed was
        // forgotten. A speed without a path is accepted.
        if (!ring.path.empty() && ring.speed == 0.0f) {
            throw Fault{fields.line(), fields.name("path") + " needs a speed to move along it"};
        }
        fields.done();
        level.rings.push_back(ring);
        lines.push_back(fields.line());
    }
}

// Works like readRings: each windmill's line is stored at the same index as the windmill.
void readWindmills(const toml::table& root, Level& level, std::vector<std::size_t>& lines) {
    for (const toml::table* table : tablesOf(root, "windmill", maxLevelWindmills, "windmills")) {
        Fields fields(*table, "windmill " + std::to_string(level.windmills.size() + 1));
        WindmillPlacement windmill;
        windmill.at = fields.requiredPoint("at");
        if (const std::optional<glm::vec3> axis = fields.point("axis")) {
            windmill.axis = unitDirection(*axis, lineOf(*fields.find("axis")), fields.name("axis"));
        }
        windmill.speed = static_cast<float>(fields.real("speed", hubTurnRate, -3.0, 3.0));
        // The size is a factor: checkPlayable multiplies windmillReach by it, so 2 needs twice the
        // clear space of 1.
        windmill.size = static_cast<float>(fields.real("size", 1.0, 0.5, 2.0));
        windmill.angle = static_cast<float>(fields.real("angle", 0.0, -360.0, 360.0));
        fields.done();
        level.windmills.push_back(windmill);
        lines.push_back(fields.line());
    }
}

void readBlocks(const toml::table& root, Level& level, std::vector<std::size_t>& lines) {
    // Blocks and walls end up in the same list and are treated alike from here on; the key just
    // changes the name used in messages.
    for (const char* key : {"block", "wall"}) {
        // The two keys share one limit: after 6 blocks, walls may take maxLevelBlocks - 6. The
        // subtraction cannot go below zero, because tablesOf has already held the blocks to the
        // limit.
        const std::size_t room = maxLevelBlocks - level.blocks.size();
        for (const toml::table* table : tablesOf(root, key, room, "blocks and walls")) {
            // The numbering runs on across both keys, so after two blocks the first wall is "wall
            // 3". This matches the block numbers that mustBeClear reports.
            Fields fields(*table, std::string(key) + " " + std::to_string(level.blocks.size() + 1));
            BlockPlacement block;
            block.at = fields.requiredPoint("at");
            block.size = fields.requiredPoint("size");
            for (glm::length_t i = 0; i < 3; ++i) {
                // pointOf limits the values only to a million either way, so negative and zero
                // sizes are refused here.
                if (block.size[i] < 0.2f || block.size[i] > 250.0f) {
                    throw Fault{lineOf(*fields.find("size")),
                                fields.name("size") + " must be 0.2 to 250 along each axis"};
                }
            }
            block.turn = static_cast<float>(fields.real("turn", 0.0, -360.0, 360.0));
            fields.done();
            level.blocks.push_back(block);
            lines.push_back(fields.line());
        }
    }
}

// What cannot be played although every value is in range.
void checkPlayable(const Level& level, const std::vector<std::size_t>& ringLines,
                   const std::vector<std::size_t>& windmillLines, const std::vector<std::size_t>& blockLines) {
    // Runs after everything is read, because rings, windmills, ball and player are each tested
    // against all the blocks, wherever these stand in the file.
    for (std::size_t r = 0; r < level.rings.size(); ++r) {
        const GoalRing& ring = level.rings[r];
        const std::string what = "ring " + std::to_string(r + 1);
        // The ring's tube lies a little beyond its opening.
        const float reach = ring.radius + 0.3f;
        mustBeClear(level, ring.centre, reach, ringLines[r], what, blockLines);
        for (const glm::vec3& point : ring.path)
            mustBeClear(level, point, reach, ringLines[r], what + "'s path", blockLines);
    }
    for (std::size_t w = 0; w < level.windmills.size(); ++w) {
        const WindmillPlacement& windmill = level.windmills[w];
        // The reach is taken as a sphere around the hub, so the result does not depend on the
        // windmill's axis or starting angle.
        mustBeClear(level, windmill.at, windmillReach * windmill.size, windmillLines[w],
                    "windmill " + std::to_string(w + 1) + " (its blades' reach)", blockLines);
    }
    // The cube is centred on the spawn point, so it extends half the spread to each side. A spread
    // of 4 asks for 2 + 0.5 = 2.5 of room inside the stadium along each axis.
    const float spread = 0.5f * level.rules.respawnSpread;
    mustBeClear(level, level.rules.ballSpawn, 0.5f, 0, "the ball's spawn point", blockLines);
    if (!insideVolume(level.rules.ballSpawn, spread + 0.5f)) {
        throw Fault{0, "the ball's respawn cube (spread " + number(level.rules.respawnSpread) +
                           ") reaches outside the stadium"};
    }
    // A start that the file did not place is not tested.
    if (level.playerPlaced) mustBeClear(level, level.playerAt, 1.0f, 0, "the player's start", blockLines);
}

Level readLevel(const toml::table& root) {
    Level level;
    Fields top(root, "");
    const std::optional<std::string> name = top.text("name");
    if (!name || name->empty()) throw Fault{0, "name is missing: every level has one"};
    // shownText escapes control characters and shortens long text, so a name that comes back
    // changed holds something that could not be shown as written.
    if (characterCount(*name) > maxLevelNameLength || shownText(*name, maxLevelNameLength) != *name) {
        throw Fault{lineOf(*top.find("name")), "name must be at most " + std::to_string(maxLevelNameLength) +
                                                   " characters, with no control characters"};
    }
    level.name = *name;
    readLesson(top, level);
    // "arena" is the default and needs no assignment, since the level's initial stadium is left as
    // it is.
    const std::string stadium = top.text("stadium").value_or("arena");
    if (stadium == "classic") {
        level.stadium = Stadium::Classic;
    } else if (stadium != "arena") {
        throw Fault{lineOf(*top.find("stadium")), "stadium must be \"arena\" or \"classic\", not \"" + stadium + "\""};
    }
    readRules(top, level);
    readMedals(top, level);
    // These tables are read from root by the functions below, not through top. Looking them up
    // here marks them as known; without it, done() would refuse them as unknown. A new kind of
    // table has to be added to this list.
    for (const char* key : {"ball", "player", "ring", "windmill", "block", "wall"}) top.find(key);
    top.done();

    readBall(root, level);
    readPlayer(root, level);
    std::vector<std::size_t> ringLines, windmillLines, blockLines;
    readBlocks(root, level, blockLines);
    readRings(root, level, ringLines);
    readWindmills(root, level, windmillLines);
    // Even one placed ring, windmill or block is a fault here. A classic level returns before the
    // demand for a ring and before checkPlayable, which apply to levels that bring their own
    // layout.
    if (level.stadium == Stadium::Classic) {
        if (!level.rings.empty() || !level.windmills.empty() || !level.blocks.empty()) {
            throw Fault{0, "the classic stadium brings its own rings and windmills: place none, nor blocks"};
        }
        return level;
    }
    if (level.rings.empty()) throw Fault{0, "a level needs at least one [[ring]]"};
    if (level.timed() && level.rings.empty()) throw Fault{0, "a timed level needs a ring"};
    checkPlayable(level, ringLines, windmillLines, blockLines);
    return level;
}

// Gives "name.toml:12: what" with a line, and "name.toml: what" when the line is 0.
std::string located(const std::string& source, std::size_t line, const std::string& what) {
    return source + (line > 0 ? ":" + std::to_string(line) : "") + ": " + what;
}

}  // namespace

// The result holds either a level or a problem. readLevel returns a complete level or throws, so a
// half-read one does not get out.
LevelReading parseLevel(const std::string& text, const std::string& sourceName) {
    LevelReading reading;
    // The size is tested before parsing, and here as well as in readLevelFile, because text can
    // also be passed in directly.
    if (text.size() > maxLevelFileBytes) {
        reading.problem = sourceName + ": is larger than " + std::to_string(maxLevelFileBytes) + " bytes";
        return reading;
    }
    try {
        const toml::table root = toml::parse(text, sourceName);
        reading.level = readLevel(root);
    } catch (const toml::parse_error& error) {
        // The parser's description can quote pieces of the file, so it goes through shownText
        // before it is shown.
        reading.problem = located(sourceName, error.source().begin.line,
                                  "is not TOML: " + shownText(std::string(error.description()), 120));
    } catch (const Fault& fault) {
        reading.problem = located(sourceName, fault.line, fault.what);
    }
    return reading;
}

LevelReading readLevelFile(const std::string& path) {
    // Messages name the file without its folder.
    const std::string name = std::filesystem::path(path).filename().string();
    const FileRead read = readFileWithin(path, maxLevelFileBytes);
    if (read.tooLarge) {
        return {std::nullopt, name + ": is larger than " + std::to_string(maxLevelFileBytes) + " bytes"};
    }
    if (!read.problem.empty()) return {std::nullopt, name + ": " + read.problem};
    return parseLevel(read.bytes, name);
}

std::vector<LevelFile> readLevelFolder(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop then does
    // not start and the list is empty. An error midway ends the loop and keeps the paths found so
    // far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // The comparison is exact, so a file ending in ".TOML" is passed over.
        if (it->path().extension() == ".toml") paths.push_back(it->path().string());
    }
    // A directory is listed in no particular order, so sorting keeps the levels in the same order
    // each time. It compares characters, not numbers: "10.toml" comes before "2.toml".
    std::sort(paths.begin(), paths.end());
    std::vector<LevelFile> files;
    files.reserve(paths.size());
    // A file that cannot be read as a level stays in the list, with its problem in place of the
    // level.
    for (const std::string& path : paths) files.push_back({path, readLevelFile(path)});
    return files;
}
