// The game's modes, one file each: playing a new game, paused, the game over, watching a replay.
#pragma once

#include "app/modes/mode.h"
#include "files/replay_format.h"

#include <memory>

std::unique_ptr<Mode> makePlayingMode();
std::unique_ptr<Mode> makePausedMode();
std::unique_ptr<Mode> makeGameOverMode();
// The replay is the viewer's to keep while the mode lives.
std::unique_ptr<Mode> makeReplayMode(const Replay& replay);
