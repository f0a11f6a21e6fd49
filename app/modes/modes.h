// The game's modes, one file each: playing a new game, the pause menu, the game over with its
// menu, watching a replay, the kept games, the settings and the help screen.
#pragma once

#include "app/modes/mode.h"
#include "files/score_store.h"

#include <memory>
#include <string>

std::unique_ptr<Mode> makePlayingMode();
std::unique_ptr<Mode> makePausedMode();
std::unique_ptr<Mode> makeGameOverMode();
// The game it shows is the context's toWatch when it is entered.
std::unique_ptr<Mode> makeReplayMode();
std::unique_ptr<Mode> makeKeptGamesMode();
// What the kept games' row says instead of "watch": "no replay" (none was written), "replay
// gone" (it cannot be read), "replay damaged", "other rules" (played under rules this game does
// not play); empty when the game can be watched under the rules of this fingerprint.
std::string whyNotWatchable(const KeptGame& game, std::uint64_t rulesFingerprint);
std::unique_ptr<Mode> makeSettingsMode();
std::unique_ptr<Mode> makeHelpMode();
std::unique_ptr<Mode> makeKeysMode();
std::unique_ptr<Mode> makeAcademyMode();
