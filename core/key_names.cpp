// Key names.
#include "core/key_names.h"

#include <strings.h>

#include <iterator>

namespace {

// Translates between key codes and the names a player reads, and decides which keys may be chosen.
// Letters, digits, F keys and keypad digits follow from arithmetic on the code, while the rest
// stand in a table of these pairs. keyCode compares against the same names keyName gives, so both
// directions agree.
struct Named {
    int code;
    const char* name;
};

// GLFW's codes for the keys without a letter or digit of their own.
const Named named[] = {
    {32, "Space"},
    {39, "'"},
    {44, ","},
    {45, "-"},
    {46, "."},
    {47, "/"},
    {59, ";"},
    {61, "="},
    {91, "["},
    {92, "\\"},
    {93, "]"},
    {96, "`"},
    {256, "Escape"},
    {257, "Enter"},
    {258, "Tab"},
    {259, "Backspace"},
    {260, "Insert"},
    {261, "Delete"},
    {262, "Right"},
    {263, "Left"},
    {264, "Down"},
    {265, "Up"},
    {266, "Page Up"},
    {267, "Page Down"},
    {268, "Home"},
    {269, "End"},
    {280, "Caps Lock"},
    {284, "Pause"},
    {330, "Keypad ."},
    {331, "Keypad /"},
    {332, "Keypad *"},
    {333, "Keypad -"},
    {334, "Keypad +"},
    {335, "Keypad Enter"},
    {340, "Left Shift"},
    {341, "Left Ctrl"},
    {342, "Left Alt"},
    {344, "Right Shift"},
    {345, "Right Ctrl"},
    {346, "Right Alt"},
    {mouseButtonCode(0), "Mouse Left"},
    {mouseButtonCode(1), "Mouse Right"},
    {mouseButtonCode(2), "Mouse Middle"},
    {mouseButtonCode(3), "Mouse 4"},
    {mouseButtonCode(4), "Mouse 5"},
};

}  // namespace

std::string keyName(int code) {
    // GLFW's codes for letters and digits are their ASCII values, capitals only: 87 is "W".
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
    if (code >= 290 && code <= 314) return "F" + std::to_string(code - 289);        // F1 .. F25
    if (code >= 320 && code <= 329) return "Keypad " + std::to_string(code - 320);  // the keypad's digits
    for (const Named& n : named) {
        if (n.code == code) return n.name;
    }
    return "";
}

int keyCode(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        // 'w' is 119, and 119 - 97 + 65 gives 87, the code of W.
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    }
    // Whole names are compared, not parsed numbers, so "f12" gives 301 but "F012" finds nothing.
    for (int code = 290; code <= 314; ++code) {
        if (strcasecmp(name.c_str(), keyName(code).c_str()) == 0) return code;
    }
    for (int code = 320; code <= 329; ++code) {
        if (strcasecmp(name.c_str(), keyName(code).c_str()) == 0) return code;
    }
    for (const Named& n : named) {
        if (strcasecmp(name.c_str(), n.name) == 0) return n.code;
    }
    return -1;
}

// A code without a name is refused, since the settings file stores keys by name and could not read
// it back; this also refuses the -1 keyCode returns for an unknown name. 335 is the keypad's
// Enter, barred like the main one.
bool choosableKey(int code) {
    const bool fixedFunctionKey = code >= 290 && code <= 298;  // F1 .. F9
    return !keyName(code).empty() && code != 256 && code != 257 && code != 259 && code != 335 && !fixedFunctionKey;
}
