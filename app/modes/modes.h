// The game's modes, one file each: playing a new game, the pause menu, the game over with its
// menu, watching a replay, the kept games, the settings and the help screen.
#pragma once

#include "app/modes/mode.h"

#include <memory>

std::unique_ptr<Mode> makePlayingMode();
std::unique_ptr<Mode> makePausedMode();
std::unique_ptr<Mode> makeGameOverMode();
// The game it shows is the context's toWatch when it is entered.
std::unique_ptr<Mode> makeReplayMode();
std::unique_ptr<Mode> makeKeptGamesMode();
std::unique_ptr<Mode> makeSettingsMode();
std::unique_ptr<Mode> makeHelpMode();
