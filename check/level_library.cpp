// The levels a machine has.
#include "check/level_library.h"

#include "check/check_replay.h"
#include "check/level_world.h"
#include "check/world_data.h"
#include "files/level_file.h"
#include "files/replay_files.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"

#include <cstdio>
#include <filesystem>

namespace {

// The author's replay of a level file: beside it, with the same name.
std::string authorReplayOf(const std::string& levelPath) {
    // Swaps whatever extension the level has: "levels/first.abc" looks for
    // "levels/first.vbreplay".
    std::filesystem::path replay(levelPath);
    replay.replace_extension(".vbreplay");
    std::error_code error;
    // The form with an error code does not throw: a path that cannot be examined counts as no
    // replay.
    return std::filesystem::is_regular_file(replay, error) ? replay.string() : "";
}

}  // namespace

const Level& classicLevel() {
    static const Level classic = [] {
        Level level;
        level.name = classicLevelName;
        level.stadium = Stadium::Classic;
        level.lesson = {"Score as many goals as you can in 40 seconds.",
                        "Catch the ball by flying close to it; click to shoot it through a ring."};
        return level;
    }();
    return classic;
}

// Every library begins with the classic level, so a level file that bears its name is left out by
// load.
LevelLibrary::LevelLibrary() {
    levels_.push_back({classicLevel(), KnownLevel::Origin::Classic, "", ""});
}

// Names are unique in the library, and the first to bring one keeps it. The course is read before
// the player's folder, so a player's file cannot replace a course level. A file that fails adds a
// line to problems and the reading goes on with the next.
LevelLibrary LevelLibrary::load(const std::string& playerFolder, std::vector<std::string>& problems) {
    LevelLibrary library;
    const auto add = [&](const std::string& folder, KnownLevel::Origin origin) {
        for (LevelFile& file : readLevelFolder(folder)) {
            if (!file.reading.level) {
                problems.push_back(file.reading.problem);
                continue;
            }
            Level& level = *file.reading.level;
            if (library.find(level.name)) {
                problems.push_back(std::filesystem::path(file.path).filename().string() + ": the level \"" +
                                   level.name + "\" is there already; this one is left out");
                continue;
            }
            // The level is moved out of file.reading, so its name must be checked and reported
            // before this point. The path is not moved and still serves to look for the author's
            // replay.
            library.levels_.push_back({std::move(level), origin, file.path, authorReplayOf(file.path)});
        }
    };
    add(courseFolder, KnownLevel::Origin::Course);
    if (!playerFolder.empty()) add(playerFolder, KnownLevel::Origin::Player);
    return library;
}

// The pointer leads into levels_, as do those from course and playersOwn: it holds while the
// library lives and no level is added. Null means no level has that exact name.
const KnownLevel* LevelLibrary::find(const std::string& name) const {
    for (const KnownLevel& known : levels_) {
        if (known.level.name == name) return &known;
    }
    return nullptr;
}

std::vector<const KnownLevel*> LevelLibrary::course() const {
    std::vector<const KnownLevel*> lessons;
    for (const KnownLevel& known : levels_) {
        if (known.origin == KnownLevel::Origin::Course) lessons.push_back(&known);
    }
    return lessons;
}

std::vector<const KnownLevel*> LevelLibrary::playersOwn() const {
    std::vector<const KnownLevel*> own;
    for (const KnownLevel& known : levels_) {
        if (known.origin == KnownLevel::Origin::Player) own.push_back(&known);
    }
    return own;
}

// Finds the level by the name in the replay, builds its world with the replay's sensitivity, then
// compares the rules. Any failure gives nullopt, and for an unknown level or different rules
// problem says why.
std::optional<RulesWorld> replayWorld(const LevelLibrary& library, const Replay& replay, std::string& problem) {
    const KnownLevel* known = library.find(replay.level);
    if (!known) {
        problem = "was played on the level \"" + replay.level + "\", which this game does not have";
        return std::nullopt;
    }
    std::optional<RulesWorld> world = loadLevelWorld(known->level, replay.mouseSensitivity, problem);
    if (!world) return std::nullopt;
    const std::uint64_t fingerprint = rulesFingerprint(*world);
    // A replay that carries no fingerprint is let through without this comparison.
    if (replay.rulesFingerprint && *replay.rulesFingerprint != fingerprint) {
        problem = replay.level == classicLevelName
                      ? rulesProblem(replay, fingerprint)
                      : "was played on the level \"" + replay.level + "\" in another form (rules " +
                            hashText(*replay.rulesFingerprint) + "); this game's is " + hashText(fingerprint);
        return std::nullopt;
    }
    return world;
}

LevelResult resultOf(const Level& level, int goals, long finishedAtStep) {
    LevelResult result{goals, std::nullopt};
    // Without a finishing step seconds stays empty, so running out of time is not mistaken for a
    // time of 0.
    if (level.timed() && finishedAtStep > 0) result.seconds = stepTime(finishedAtStep);
    return result;
}

// The result is not stored anywhere: each call plays the author's replay to its end again, so it
// costs a whole game's steps. No replay, one of another level, one whose world cannot be had, or
// one short of gold all give nullopt, and the reason is not passed on.
std::optional<LevelResult> authorResult(const LevelLibrary& library, const KnownLevel& level) {
    if (level.authorReplay.empty()) return std::nullopt;
    const ReplayReading reading = readReplayFile(level.authorReplay);
    if (!reading.replay || reading.replay->level != level.level.name) return std::nullopt;
    std::string problem;
    const std::optional<RulesWorld> world = replayWorld(library, *reading.replay, problem);
    if (!world) return std::nullopt;
    const ReplayVerdict verdict = checkReplay(*world, *reading.replay);
    const LevelResult result = resultOf(level.level, verdict.score, verdict.finishedAtStep);
    if (medalFor(level.level, result) < Medal::Gold) return std::nullopt;
    return result;
}

namespace {

std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string howItCounts(const Level& level) {
    switch (level.rules.scoring) {
        case Scoring::InOrder: return "goals through the rings in order";
        case Scoring::TimeToGoals:
            return "the time to " + counted(static_cast<std::size_t>(level.rules.goalsToFinish), "goal", "goals");
        case Scoring::AnyRing: break;
    }
    return "goals through any ring";
}

// %g leaves out needless zeros: 40.0 gives "40" and 12.5 gives "12.5". It keeps six significant
// digits.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// Returns 0 or 1, fit for a program's exit code. The level is read, described and built as a world
// before its author's replay is looked at, so the description is printed even when a later step
// fails.
int checkLevelFile(const std::string& path, std::ostream& out, std::ostream& err) {
    const LevelReading reading = readLevelFile(path);
    if (!reading.level) {
        err << "ERROR::LEVEL:: " << reading.problem << std::endl;
        return 1;
    }
    const Level& level = *reading.level;
    out << "level \"" << level.name << "\": sound ("
        << (level.stadium == Stadium::Classic ? "the classic stadium" : "the arena") << ", "
        << counted(level.rings.size(), "ring", "rings") << ", "
        << counted(level.windmills.size(), "windmill", "windmills") << ", "
        << counted(level.blocks.size(), "block", "blocks") << "; " << number(level.rules.timeLimit) << " s, "
        << howItCounts(level) << "; medals " << number(level.bronze) << ", " << number(level.silver) << ", "
        << number(level.gold) << ")" << std::endl;
    std::string problem;
    const std::optional<RulesWorld> world = loadLevelWorld(level, defaultMouseSensitivity, problem);
    if (!world) {
        err << problem << std::endl;
        return 1;
    }
    const std::string replayPath = authorReplayOf(path);
    if (replayPath.empty()) {
        out << "level \"" << level.name
            << "\": no author's replay beside it: no medals until it has one that reaches gold" << std::endl;
        // A missing replay is no failure, while one that is there but is refused or falls short of
        // gold returns 1.
        return 0;
    }
    const ReplayReading replay = readReplayFile(replayPath);
    // Prints the reason and hands back the 1, so each test below can report and leave in one
    // return.
    const auto refused = [&](const std::string& why) {
        err << replayProblemLine(replayPath, why) << std::endl;
        return 1;
    };
    if (!replay.replay) return refused(replay.problem);
    if (replay.replay->level != level.name) {
        return refused("was played on the level \"" + replay.replay->level + "\", not on \"" + level.name + "\"");
    }
    RulesWorld turned = *world;
    turned.camera.mouseSensitivity = replay.replay->mouseSensitivity;
    const std::uint64_t fingerprint = rulesFingerprint(*world);
    if (replay.replay->rulesFingerprint && *replay.replay->rulesFingerprint != fingerprint) {
        return refused("was played on the level in another form (rules " + hashText(*replay.replay->rulesFingerprint) +
                       "); the file's is " + hashText(fingerprint));
    }
    const ReplayVerdict verdict = checkReplay(turned, *replay.replay);
    const LevelResult result = resultOf(level, verdict.score, verdict.finishedAtStep);
    const Medal medal = medalFor(level, result);
    out << "author's " << verdictLine(verdict) << ": " << resultText(level, result) << ", "
        << (medal == Medal::None ? "no medal" : medalName(medal)) << std::endl;
    // Medals are compared by their order, the same bar authorResult sets: what passes here with
    // gold is what counts as the author's result there.
    if (medal < Medal::Gold) {
        out << "level \"" << level.name << "\": its author's replay does not reach gold: no medals until it does"
            << std::endl;
        return 1;
    }
    return 0;
}
