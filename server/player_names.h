// Players' names on the world's board: 1 to 24 characters of letters (any script's), digits,
// spaces, '-' and '_', normalised (Unicode NFC, no space at either end or two in a row), and
// unique regardless of case: two names are one when their case-folded forms are equal.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t maxNameCharacters = 24;
// Bytes read of a name before it is judged at all: 24 characters of 4 bytes, and room to spare
// for spaces that normalising takes away.
inline constexpr std::size_t maxNameBytes = 256;

struct PlayerName {
    std::string name;     // as shown: the normalised form
    std::string key;      // for uniqueness: the case-folded form
    std::string problem;  // empty when the name can be taken
};

// The name a player asked for, normalised, or what is wrong with it in a few words.
PlayerName playerName(const std::string& asked);
