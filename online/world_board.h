// A player of the world's board on this machine: their token, kept in a file of its own that the
// player alone may read (never printed), a run asked for before a ranked game, and a ranked
// game's replay sent and its verdict awaited, told in one line: "World: rank R of N",
// "World: refused: REASON" or "World: not sent: REASON".
#pragma once

#include "online/board_client.h"
#include "online/world_words.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// $XDG_CONFIG_HOME/vortball/online.token
std::string tokenFilePath();

struct Joined {
    std::string token;
    std::string name;
    std::string problem;  // empty when joined
    WorldTrouble trouble = WorldTrouble::None;
};

// A player's token as this machine keeps it: one line a board, "TOKEN<tab>URL<tab>NAME" (an
// older file holds a token alone, for whichever board).
struct KeptToken {
    std::string token;
    std::string url;
    std::string name;
};
std::vector<KeptToken> parseKeptTokens(const std::string& bytes);
// This board's token, if one is kept.
std::optional<KeptToken> keptTokenFor(const std::string& url);
// Keeps the token as this board's, in place of any other; empty, or why it could not be kept.
std::string keepToken(const KeptToken& kept);
// This board's token is dropped (the board no longer knows it).
void forgetToken(const std::string& url);

// The player on the board, the same from every way of playing online (--ranked, --submit,
// Settings -> Online): the token kept on this machine for the board, or a new player whose token
// is kept from now on. A name the player chose is that player's or nobody's: kept when it is the
// kept token's, else asked for, and a name taken or refused is the problem, in the board's words.
// A name the game made (from the user's) takes the kept token whatever its name, else the name,
// or with a number after it when it is taken ("root 2").
Joined joinBoardAs(const BoardClient& board, const std::string& name, bool chosen);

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

// The player joined (as joinBoardAs) and a run asked for, before a ranked game; the problem when
// there is none.
WorldGame prepareRankedGame(const std::string& url, const std::string& name, bool chosen, std::string& problem);

// Sends the replay's bytes under the run with the end the game claims, and waits for the board's
// verdict up to the time; the line the game prints.
std::string sendRankedGame(const BoardClient& board, const std::string& token, std::int64_t run,
                           const std::string& replay, int score, const std::string& state, double waitSeconds = 60.0);
