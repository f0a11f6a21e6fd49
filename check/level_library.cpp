// The levels a machine has.
#include "check/level_library.h"

#include "check/level_world.h"
#include "check/world_data.h"
#include "files/level_file.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"

#include <filesystem>

namespace {

// The author's replay of a level file: beside it, with the same name.
std::string authorReplayOf(const std::string& levelPath) {
    std::filesystem::path replay(levelPath);
    replay.replace_extension(".vbreplay");
    std::error_code error;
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

LevelLibrary::LevelLibrary() {
    levels_.push_back({classicLevel(), KnownLevel::Origin::Classic, "", ""});
}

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
            library.levels_.push_back({std::move(level), origin, file.path, authorReplayOf(file.path)});
        }
    };
    add(courseFolder, KnownLevel::Origin::Course);
    if (!playerFolder.empty()) add(playerFolder, KnownLevel::Origin::Player);
    return library;
}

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

std::optional<RulesWorld> replayWorld(const LevelLibrary& library, const Replay& replay, std::string& problem) {
    const KnownLevel* known = library.find(replay.level);
    if (!known) {
        problem = "was played on the level \"" + replay.level + "\", which this game does not have";
        return std::nullopt;
    }
    std::optional<RulesWorld> world = loadLevelWorld(known->level, replay.mouseSensitivity, problem);
    if (!world) return std::nullopt;
    const std::uint64_t fingerprint = rulesFingerprint(*world);
    if (replay.rulesFingerprint && *replay.rulesFingerprint != fingerprint) {
        problem = replay.level == classicLevelName
                      ? rulesProblem(replay, fingerprint)
                      : "was played on the level \"" + replay.level + "\" in another form (rules " +
                            hashText(*replay.rulesFingerprint) + "); this game's is " + hashText(fingerprint);
        return std::nullopt;
    }
    return world;
}
