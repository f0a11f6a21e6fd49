// Every option of the game, once: its names on the command line, its value and that value's
// range, its help line, and its section and key in the settings file. The command line's
// parser, --help, the manual page's check and the settings file all read this table.
#pragma once

#include "core/launch_options.h"

#include <string>
#include <vector>

enum class OptionKind {
    WindowNumber,  // a whole number, read on the command line as atoi reads it, within the range in the file
    WholeNumber,   // a whole number within the range, wherever it is given
    Number,        // a decimal number within the range, wherever it is given
    Switch,        // on or off: each command-line name sets it one way; the file says true or false
    FileName,      // a file's path, taken as it stands
    Key,           // a key's or mouse button's name, in the settings file alone
    Flag,          // an action of the command line alone (--check, --scores)
    Help,          // --help
    Version,       // --version
};

struct Option {
    const char* shortName;  // "-h", or null
    const char* longName;   // "--height", or null for what only the settings file holds
    const char* offName;    // a switch's name that turns it off ("--windowed"), or null
    OptionKind kind;
    double low;  // the value's range, for numbers
    double high;
    const char* help;     // one line for the manual and --help, after the names
    const char* section;  // in the settings file, or null when the file does not hold it
    const char* key;
    int LaunchOptions::*whole;
    float LaunchOptions::*number;
    bool LaunchOptions::*on;
    std::string LaunchOptions::*text;
};

// The table, in the order --help lists its first rows and the manual lists them all.
const std::vector<Option>& gameOptions();

// The row a command-line argument names (short, long or off name), or null.
const Option* findOption(const std::string& argument);
// The row of a settings file's section and key (case does not matter), or null.
const Option* findSetting(const std::string& section, const std::string& key);

// How a value is named in the command line's messages: "integer value", "file name", "number
// from 0.01 to 10", "whole number from 0 to 100".
std::string valueWords(const Option& option);
// What the settings file's value must be, for its warnings: "a whole number from 320 to 7680",
// "a number from 0.01 to 10", "true or false".
std::string expectedInFile(const Option& option);

// A value as the settings file and the ranged options take it, into the options; false (the
// options untouched) when it is not of the option's kind or out of its range.
bool setFromText(const Option& option, const std::string& value, LaunchOptions& options);
// The value the options hold, as the settings file writes it.
std::string valueText(const Option& option, const LaunchOptions& options);

// atoi's reading of a value, but saturating at the 32-bit range instead of overflowing.
int parseIntegerValue(const std::string& text);
