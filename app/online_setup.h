// The world's board as the player chose it (Settings -> Online, [online] in the settings file,
// --server and --offline), for the rules this game plays.
#pragma once

#include "core/launch_options.h"
#include "game/rules_world.h"
#include "online/world_link.h"

#include <string>

// The user's name, as the system calls them.
std::string userName();
// The player's name on the board: the one chosen (Settings -> Online), else one made of the
// user's name; the link, --ranked and --submit join under it alike.
std::string boardPlayerName(const LaunchOptions& options);
// Whether the launch options play online: turned on, with a board's address.
bool playsOnline(const LaunchOptions& options);
// The link's setup: the board, the player, this game's version and rules, the queue and cache
// folders, and a fetched replay's check against these rules.
WorldSetup worldSetupFor(const LaunchOptions& options, const RulesWorld& rules);
