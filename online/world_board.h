// A player of the world's board on this machine: their token, kept in a file of its own that the
// player alone may read (never printed), a run asked for before a ranked game, and a ranked
// game's replay sent and its verdict awaited, told in one line: "World: rank R of N",
// "World: refused: REASON" or "World: not sent: REASON".
#pragma once

#include "online/board_client.h"

#include <cstdint>
#include <string>

// $XDG_CONFIG_HOME/vortball/online.token
std::string tokenFilePath();

struct Joined {
    std::string token;
    std::string problem;  // empty when joined
};

// The token kept on this machine, or a new player on the board, named after the user (with a
// number after it when the name is taken), whose token is kept from now on.
Joined joinBoard(const BoardClient& board, const std::string& userName);

// The user's name as a board's name may be: what the system calls them, with the characters a
// name may not hold made '_', cut to the longest a name may be.
std::string boardNameFor(const std::string& userName);

struct RankedRun {
    std::int64_t run = 0;
    std::uint64_t seed = 0;
    std::string problem;
};

RankedRun requestRun(const BoardClient& board, const std::string& token);
// The player's run played under this seed (a replay names its seed, not its run).
RankedRun runForSeed(const BoardClient& board, const std::string& token, std::uint64_t seed);

// A game to be played for the board: where it is, the player's token, the run and its seed.
struct WorldGame {
    std::string url;
    std::string token;
    std::int64_t run = 0;
    std::uint64_t seed = 0;
};

// The player joined and a run asked for, before a ranked game; the problem when there is none.
WorldGame prepareRankedGame(const std::string& url, const std::string& userName, std::string& problem);

// Sends the replay's bytes under the run with the end the game claims, and waits for the board's
// verdict up to the time; the line the game prints.
std::string sendRankedGame(const BoardClient& board, const std::string& token, std::int64_t run,
                           const std::string& replay, int score, const std::string& state, double waitSeconds = 60.0);
