// What the world's board said, or why it said nothing, as the player reads it: one line each, the
// same on the console and in the menus, and whether trying again later may help.
#pragma once

#include "online/board_client.h"

#include <string>

enum class WorldTrouble {
    None,
    Address,       // not an address the game may use
    NoNetwork,     // the board's machine cannot be reached
    ServerDown,    // nothing answers there, or it says it cannot serve now
    Slow,          // no answer within the time limit
    BadAnswer,     // an answer that is not the board's (garbage, or too large)
    Busy,          // too many requests: later
    NameRefused,   // a name the board does not take
    NameTaken,     // another player has it
    BoardFull,     // the board takes no new players
    OtherVersion,  // the board plays another version or other rules
    TokenUnknown,  // the board no longer knows this player
    Refused,       // any other refusal, in the board's words
};

struct WorldProblem {
    WorldTrouble trouble = WorldTrouble::None;
    std::string line;      // "World: ..."
    bool passing = false;  // the network, the server or its load: worth trying again later
};

// A failed request's trouble and line; None when the answer has the status expected.
WorldProblem problemOf(const BoardAnswer& answer, int expectedStatus);
// The same for asking for a player of that name (a refused name, a taken one, a full board).
WorldProblem joinProblemOf(const BoardAnswer& answer, const std::string& name);
// What /healthz said against this game's version and rules' fingerprint (16 hex digits).
WorldProblem versionProblemOf(const BoardAnswer& health, const std::string& version, const std::string& rules);

// The board's reason in an answer's body, cut and cleaned for one line; empty when there is none.
std::string boardReason(const BoardAnswer& answer);
// The board's address as the lines name it: its host and port.
std::string boardHost(const std::string& url);
