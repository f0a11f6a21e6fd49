// Replay files: reading one with a reason for every failure, the line that reports it, new
// files' names, and a game's steps gathered as they run and written out whole.
#pragma once

#include "game/replay_format.h"
#include "files/user_files.h"

#include <ctime>
#include <string>

// As decodeReplay, for a file; a file that cannot be read is a problem too, and so is anything
// but a plain file of at most maxReplayBytes (a pipe is refused, never waited on).
ReplayReading readReplayFile(const std::string& path);

// As readReplayFile, for a game played under the rules of this fingerprint: a replay of other
// rules cannot be played and is a problem too.
ReplayReading readPlayableReplay(const std::string& path, std::uint64_t rulesFingerprint);

// The one line that reports a replay that cannot be played.
std::string replayProblemLine(const std::string& path, const std::string& problem);

// "vortball-2025-03-04_05-06-07-score-3.vbreplay" for a game started at that local time; the
// n-th name tried, from 2 on, has "-2", "-3", ... before the extension.
std::string replayFileName(const std::tm& localStart, int score, int n = 1);

// Writes the replay safely to the path (folders are made), in place of a file there (the
// player named it); returns an empty string or why not.
std::string saveReplay(const Replay& replay, const std::string& path);
// Writes the replay as a new file in the folder (made when missing), named by the game's start
// and score, never over another file: a second game of the same second and score gets the next
// name. Returns the path, or why it could not be written.
NewFile saveNewReplay(const Replay& replay, const std::string& folder, const std::tm& localStart, int score);
