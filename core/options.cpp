// The options' table and how their values are read and written.
#include "core/options.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

using K = OptionKind;
using L = LaunchOptions;

// clang-format off
const std::vector<Option> table = {
    // The design's four come first: --help lists exactly these.
    {"-h", "--height", nullptr, K::WindowNumber, 240, 4320, "define height of screen", "window", "height",
     &L::windowHeight, nullptr, nullptr, nullptr},
    {"-w", "--width", nullptr, K::WindowNumber, 320, 7680, "define width of screen", "window", "width",
     &L::windowWidth, nullptr, nullptr, nullptr},
    {"-r", "--refresh-rate", nullptr, K::WindowNumber, 1, 1000, "define refreshrate of monitor", "window",
     "refresh_rate", &L::refreshRate, nullptr, nullptr, nullptr},
    {"-f", "--fullscreen", "--windowed", K::Switch, 0, 0, "", "window", "fullscreen",
     nullptr, nullptr, &L::fullscreen, nullptr},
    {nullptr, "--vsync", "--no-vsync", K::Switch, 0, 0, "wait for the screen's refresh between frames", "window",
     "vsync", nullptr, nullptr, &L::vsync, nullptr},
    {nullptr, "--sensitivity", nullptr, K::Number, 0.01, 10, "degrees the view turns per unit of mouse movement",
     "controls", "mouse_sensitivity", nullptr, &L::mouseSensitivity, nullptr, nullptr},
    {nullptr, "--invert-look", "--no-invert-look", K::Switch, 0, 0, "moving the mouse up looks down", "controls",
     "invert_look", nullptr, nullptr, &L::invertLook, nullptr},
    {nullptr, "--volume", nullptr, K::WholeNumber, 0, 100, "the sound's volume in per cent", "sound", "volume",
     &L::volume, nullptr, nullptr, nullptr},
    {nullptr, "--mute", nullptr, K::Switch, 0, 0, "start without sound", "sound", "mute",
     nullptr, nullptr, &L::mute, nullptr},
    // The gamepad's look stick and the keys a player chooses: the settings file holds them.
    {nullptr, nullptr, nullptr, K::Number, 0.0, 0.9, "how much of the look stick's travel does nothing", "gamepad",
     "dead_zone", nullptr, &L::padDeadZone, nullptr, nullptr},
    {nullptr, nullptr, nullptr, K::Number, 1.0, 4.0, "the look stick's response: 1 even, more finer near the centre",
     "gamepad", "curve", nullptr, &L::padCurve, nullptr, nullptr},
    {nullptr, nullptr, nullptr, K::Number, 30.0, 1000.0, "degrees a second the look stick turns at full tilt",
     "gamepad", "look_speed", nullptr, &L::padLookSpeed, nullptr, nullptr},
    {nullptr, nullptr, nullptr, K::Switch, 0, 0, "pushing the look stick up looks down", "gamepad", "invert_look",
     nullptr, nullptr, &L::padInvertLook, nullptr},
    {nullptr, nullptr, nullptr, K::Key, 0, 0, "fly forward", "keys", "forward", &L::forwardKey, nullptr, nullptr,
     nullptr},
    {nullptr, nullptr, nullptr, K::Key, 0, 0, "fly back", "keys", "back", &L::backKey, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, K::Key, 0, 0, "shoot the ball", "keys", "shoot", &L::shootKey, nullptr, nullptr,
     nullptr},
    {nullptr, nullptr, nullptr, K::Key, 0, 0, "pause", "keys", "pause", &L::pauseKey, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, K::Key, 0, 0, "sound off and on", "keys", "sound", &L::soundKey, nullptr, nullptr,
     nullptr},
    {nullptr, nullptr, nullptr, K::Key, 0, 0, "save a screenshot", "keys", "screenshot", &L::screenshotKey, nullptr,
     nullptr, nullptr},
    {nullptr, nullptr, nullptr, K::Key, 0, 0, "full screen and back", "keys", "fullscreen", &L::fullscreenKey,
     nullptr, nullptr, nullptr},
    {nullptr, nullptr, "--no-ghost", K::Switch, 0, 0, "race a ghost of the best kept game (G turns it off and on)",
     "play", "ghost", nullptr, nullptr, &L::ghost, nullptr},
    {nullptr, "--ghost", nullptr, K::FileName, 0, 0, "race this recorded game's ghost (best: the best kept one)",
     nullptr, nullptr, nullptr, nullptr, nullptr, &L::ghostPath},
    {nullptr, "--record", nullptr, K::FileName, 0, 0, "write the game's replay to this file", nullptr, nullptr,
     nullptr, nullptr, nullptr, &L::recordPath},
    {nullptr, "--replay", nullptr, K::FileName, 0, 0, "watch a recorded game (best: the best kept one)", nullptr,
     nullptr, nullptr, nullptr, nullptr, &L::replayPath},
    {nullptr, "--check", nullptr, K::Flag, 0, 0, "with --replay: replay it without a window and print its end",
     nullptr, nullptr, nullptr, nullptr, &L::check, nullptr},
    {nullptr, "--level", nullptr, K::FileName, 0, 0, "play this level of the Academy (its name)", nullptr, nullptr,
     nullptr, nullptr, nullptr, &L::levelName},
    {nullptr, "--check-level", nullptr, K::FileName, 0, 0, "say whether a level file is sound and play its author's replay",
     nullptr, nullptr, nullptr, nullptr, nullptr, &L::checkLevelPath},
    {nullptr, "--scores", nullptr, K::Flag, 0, 0, "list the kept games", nullptr, nullptr,
     nullptr, nullptr, &L::listScores, nullptr},
    {nullptr, nullptr, "--offline", K::Switch, 0, 0, "play for the world's board (--offline: not this time)", "online",
     "enabled", nullptr, nullptr, &L::online, nullptr},
    {nullptr, nullptr, nullptr, K::FileName, 0, 0, "the player's name on the world's board", "online", "name", nullptr,
     nullptr, nullptr, &L::playerName},
    {nullptr, "--server", nullptr, K::FileName, 0, 0, "the world's board's address (https://..., http:// on this machine); plays online",
     "online", "server", nullptr, nullptr, nullptr, &L::serverUrl},
    {nullptr, "--ranked", nullptr, K::Flag, 0, 0, "with --server: the first game is played for the world's board",
     nullptr, nullptr, nullptr, nullptr, &L::ranked, nullptr},
    {nullptr, "--submit", nullptr, K::FileName, 0, 0, "with --server: send a recorded game to the world's board",
     nullptr, nullptr, nullptr, nullptr, nullptr, &L::submitPath},
    {nullptr, "--help", nullptr, K::Help, 0, 0, "show the usage", nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr},
    {nullptr, "--version", nullptr, K::Version, 0, 0, "show the game's version", nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

bool named(const char* name, const std::string& argument) {
    // Rows leave names they lack null, and comparing a std::string with a null pointer is
    // undefined, so the null test must come first. The match is exact, case included.
    return name && argument == name;
}

// "%g": 0.01 stays 0.01 and 10 stays 10.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Serves both the command line's wording and the settings file's, so the two state a range alike:
// the sensitivity row gives "from 0.01 to 10".
std::string range(const Option& option) {
    return "from " + number(option.low) + " to " + number(option.high);
}

// The whole text must be one decimal number within low and high, both ends included. out is
// written only on success, which is what lets setFromText promise untouched options on failure.
bool parseWhole(const std::string& value, double low, double high, int& out) {
    // strtol sets errno on overflow but never clears it, so a value left by an earlier call would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(value.c_str(), &end, 10);
    // An empty text has to be tested by itself, because there end already points at the terminator
    // and the value reads as 0. Trailing characters stop end early, so "80x" is refused. The range
    // test comes before the cast below, which therefore cannot lose digits with the table's
    // limits.
    if (value.empty() || *end != '\0' || errno != 0 || parsed < low || parsed > high) return false;
    out = static_cast<int>(parsed);
    return true;
}

// The decimal counterpart of parseWhole, with the same rule that out changes only on success.
bool parseNumber(const std::string& value, double low, double high, float& out) {
    char* end = nullptr;
    const float parsed = std::strtof(value.c_str(), &end);
    // strtof also reads "nan" and "inf". A NaN would pass both range comparisons, as each is false
    // for it, so isfinite must refuse it; a number too large for a float becomes infinite and
    // fails there too. The limits are cast to float because 0.01 as a float is slightly below 0.01
    // as a double, and the lowest permitted value would otherwise be refused.
    if (value.empty() || *end != '\0' || !std::isfinite(parsed) || parsed < static_cast<float>(low) ||
        parsed > static_cast<float>(high)) {
        return false;
    }
    out = parsed;
    return true;
}

bool parseSwitch(const std::string& value, bool& out) {
    for (const char* word : {"true", "yes", "on", "1"}) {
        // The comma expression stores the value and then returns true for "understood", so the
        // function's result says nothing about whether the switch is on.
        if (strcasecmp(value.c_str(), word) == 0) return out = true, true;
    }
    for (const char* word : {"false", "no", "off", "0"}) {
        if (strcasecmp(value.c_str(), word) == 0) return out = false, true;
    }
    return false;
}

}  // namespace

const std::vector<Option>& gameOptions() {
    return table;
}

// The result does not tell which of the row's names matched. "--fullscreen" and "--windowed" give
// the same row, so a caller compares the argument with offName to learn which way to set the
// switch. The pointer stays valid while the program runs, as the table is constant.
const Option* findOption(const std::string& argument) {
    for (const Option& option : table) {
        if (named(option.shortName, argument) || named(option.longName, argument) || named(option.offName, argument)) {
            return &option;
        }
    }
    return nullptr;
}

const Option* findSetting(const std::string& section, const std::string& key) {
    for (const Option& option : table) {
        // A row without a section has no key either, so this one null test guards both strcasecmp
        // calls. Section and key must match together, since "invert_look" stands under both
        // "controls" and "gamepad".
        if (option.section && strcasecmp(section.c_str(), option.section) == 0 &&
            strcasecmp(key.c_str(), option.key) == 0) {
            return &option;
        }
    }
    return nullptr;
}

std::string valueWords(const Option& option) {
    switch (option.kind) {
        // No range is named here, because the command line reads a window number as atoi would and
        // the range binds only in the file.
        case K::WindowNumber: return "integer value";
        case K::WholeNumber: return "whole number " + range(option);
        case K::Number: return "number " + range(option);
        case K::FileName: return "file name";
        default: return "";
    }
}

// Unlike valueWords, this names the range for window numbers as well, since setFromText enforces
// it. A file name gets an empty text: setFromText takes any value for it, so there is no refusal
// to explain.
std::string expectedInFile(const Option& option) {
    switch (option.kind) {
        case K::WindowNumber:
        case K::WholeNumber: return "a whole number " + range(option);
        case K::Number: return "a number " + range(option);
        case K::Switch: return "true or false";
        case K::Key: return "a key's name such as W, Space or Mouse Left (not Escape, F1 to F9, Enter or Backspace)";
        default: return "";
    }
}

// The kind decides which of the row's member pointers is followed, and the others are null. A new
// row must therefore fill the pointer its kind uses: whole for numbers without decimals and for
// keys, number for decimals, on for switches, text for file names.
bool setFromText(const Option& option, const std::string& value, LaunchOptions& options) {
    switch (option.kind) {
        case K::WindowNumber:
        case K::WholeNumber: return parseWhole(value, option.low, option.high, options.*option.whole);
        case K::Number: return parseNumber(value, option.low, option.high, options.*option.number);
        case K::Switch: return parseSwitch(value, options.*option.on);
        case K::FileName: options.*option.text = value; return true;
        case K::Key: {
            const int code = keyCode(value);
            // One test covers both unknown names and reserved keys: "Foo" gives -1, which has no
            // name, and "Escape" gives 256, which is barred. "w" passes and is stored as 87.
            if (!choosableKey(code)) return false;
            options.*option.whole = code;
            return true;
        }
        // Flag, Help and Version belong to the command line alone and take no value from text.
        default: return false;
    }
}

// The reverse of setFromText: for the kinds the file holds, the text written here is in the form
// that function reads, so a changed format must be changed in both.
std::string valueText(const Option& option, const LaunchOptions& options) {
    switch (option.kind) {
        case K::WindowNumber:
        case K::WholeNumber: return std::to_string(options.*option.whole);
        case K::Number: {
            // The shortest text that reads back as the same float: 0.12, not 0.119999997.
            char text[32];
            // The member is passed as a float on purpose: widened to double, 0.12 would be written
            // with all the digits of its rounding error.
            const std::to_chars_result written = std::to_chars(text, text + sizeof text, options.*option.number);
            // to_chars writes no terminator, so the string must end at written.ptr.
            return std::string(text, written.ptr);
        }
        case K::Switch: return options.*option.on ? "true" : "false";
        case K::FileName: return options.*option.text;
        // Keys are written by name, not by number: 1000 becomes "Mouse Left", which keyCode turns
        // back into 1000.
        case K::Key: return keyName(options.*option.whole);
        default: return "";
    }
}

// Never refuses a text, unlike parseWhole: "80x" gives 80, "x" gives 0 and "3000000000" gives
// 2147483647. No option's range is applied here.
int parseIntegerValue(const std::string& text) {
    // strtoll reads what atoi reads (spaces, sign, leading digits, 0 for none) and reports
    // overflow by returning its own limits, which then clamp into int.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
