// Players' names.
#include "server/player_names.h"

#include <unicase.h>
#include <unictype.h>
#include <uninorm.h>
#include <unistr.h>

#include <cstdlib>
#include <memory>

namespace {

using Freed = std::unique_ptr<uint8_t, decltype(&std::free)>;

// A libunistring result as a string; empty when it failed.
std::string taken(uint8_t* result, std::size_t length) {
    // The library allocates its results with malloc, so they are released with free, even if
    // building the string throws.
    Freed owned(result, &std::free);
    // The length is passed on because libunistring does not end its results with a zero byte.
    return result ? std::string(reinterpret_cast<const char*>(result), length) : std::string();
}

std::string nfc(const std::string& text) {
    std::size_t length = 0;
    // A null buffer makes the library allocate one. NFC turns "e" followed by U+0301 into the
    // single "é", so both ways of typing a name give the same bytes.
    uint8_t* result =
        u8_normalize(UNINORM_NFC, reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr, &length);
    return taken(result, length);
}

// Spaces at either end go, and a run of them becomes one.
std::string withSingleSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Comparing bytes is enough, since no multibyte UTF-8 character contains 0x20. "  Ann
        // Lee " becomes "Ann Lee ", and the loop below drops the last space.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool allowed(ucs4_t c) {
    // Letters may be of any script, but digits are ASCII only; tabs and other kinds of space are
    // refused.
    return c == ' ' || c == '-' || c == '_' || (c >= '0' && c <= '9') || uc_is_general_category(c, UC_CATEGORY_L) ||
           uc_is_general_category(c, UC_CATEGORY_M);  // marks that combine with a letter
}

}  // namespace

PlayerName playerName(const std::string& asked) {
    PlayerName result;
    if (asked.size() > maxNameBytes) {
        result.problem = "the name is longer than " + std::to_string(maxNameCharacters) + " characters";
        return result;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(asked.data());
    // Returns null for valid text, else the first bad place. The normalising and decoding below
    // rely on valid input.
    if (u8_check(bytes, asked.size()) != nullptr) {
        result.problem = "the name is not UTF-8 text";
        return result;
    }
    const std::string name = withSingleSpaces(nfc(asked));
    std::size_t characters = 0;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(name.data());
    const uint8_t* end = at + name.size();
    while (at < end) {
        ucs4_t c = 0;
        at += u8_mbtouc(&c, at, static_cast<std::size_t>(end - at));
        // Counts code points after normalising, so a mark that has no composed form with its
        // letter counts as one more.
        ++characters;
        if (!allowed(c)) {
            result.problem = "a name holds letters, digits, spaces, '-' and '_' only";
            return result;
        }
    }
    if (characters == 0) {
        result.problem = "the name is empty";
        return result;
    }
    if (characters > maxNameCharacters) {
        result.problem = "the name is longer than " + std::to_string(maxNameCharacters) + " characters";
        return result;
    }
    std::size_t length = 0;
    // Full case folding can change the length: "Straße" and "STRASSE" both become "strasse", and
    // so share one key.
    uint8_t* folded =
        u8_casefold(reinterpret_cast<const uint8_t*>(name.data()), name.size(), nullptr, UNINORM_NFC, nullptr, &length);
    result.key = taken(folded, length);
    result.name = name;
    return result;
}
