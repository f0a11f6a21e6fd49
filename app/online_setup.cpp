// The world's board as the player chose it.
#include "app/online_setup.h"

#include "check/check_replay.h"
#include "core/version.h"
#include "files/user_files.h"
#include "game/replay_format.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"
#include "online/world_board.h"
#include "online/world_queue.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::string userName() {
    const char* user = std::getenv("USER");
    if (user && *user) return user;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_name ? entry->pw_name : "player";
}

std::string boardPlayerName(const LaunchOptions& options) {
    return options.playerName.empty() ? boardNameFor(userName()) : options.playerName;
}

bool playsOnline(const LaunchOptions& options) {
    return options.online && !options.serverUrl.empty();
}

WorldSetup worldSetupFor(const LaunchOptions& options, const RulesWorld& rules) {
    WorldSetup setup;
    setup.url = boardUrl(options.serverUrl);
    // The same player whichever way the game went online: a name made from the user's takes the
    // player kept for the board, or the next free name; a chosen one is that player's or nobody's.
    setup.name = boardPlayerName(options);
    setup.nameChosen = !options.playerName.empty();
    setup.version = vortballVersion;
    const std::uint64_t fingerprint = rulesFingerprint(rules);
    setup.rules = hashText(fingerprint);
    setup.queueFolder = worldQueueFolder();
    setup.cacheFolder = gameCacheFolder() + "/world-replays";
    // A board's replay is played here before it is watched or raced: it must end as the board says.
    setup.checkReplay = [rules, fingerprint](const std::string& bytes, int score, const std::string& state) {
        const ReplayReading decoded = decodeReplay(bytes);
        if (!decoded.replay) return decoded.problem;
        std::string otherRules = rulesProblem(*decoded.replay, fingerprint);
        if (!otherRules.empty()) return otherRules;
        const ReplayVerdict verdict = checkReplay(rules, *decoded.replay);
        if (verdict.score != score || hashText(verdict.stateHash) != state) {
            return "it plays to score " + std::to_string(verdict.score) + ", state " + hashText(verdict.stateHash) +
                   ", not the board's " + std::to_string(score) + ", " + state;
        }
        return std::string();
    };
    return setup;
}
