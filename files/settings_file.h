// The player's settings file: an INI file under the XDG config folder that gives the launch
// options their starting values; the command line overrides it.
#pragma once

#include "core/launch_options.h"
#include "core/options.h"

#include <cstddef>
#include <string>
#include <vector>

// $XDG_CONFIG_HOME/vortball/vortball.conf, or ~/.config/vortball/vortball.conf when that is unset
// or not absolute; empty when neither gives a folder.
std::string settingsFilePath();

// A settings file is a few dozen short lines; anything past this is no settings file, and is not
// read into memory.
inline constexpr std::size_t maxSettingsFileBytes = 256u << 10;
// Warnings listed for one file; the rest are counted in one more line.
inline constexpr std::size_t maxSettingsWarnings = 20;

struct SettingsRead {
    LaunchOptions options;
    std::vector<std::string> warnings;  // one line per line of the file that could not be used
};

// Reads the settings from the text of a file (named in the warnings) over the given options.
// A line that cannot be read is reported (its text escaped and shortened) and skipped; the rest
// is used. A section header without its "]" is reported once, and the lines after it are read
// under no section, where no setting is.
SettingsRead parseSettings(const std::string& text, const std::string& fileName, LaunchOptions start = {});

// The file at path, if there is one; a missing file is no error, an unreadable one is a warning,
// and so is anything but a plain file of at most maxSettingsFileBytes (a pipe is never waited on).
SettingsRead readSettingsFile(const std::string& path, LaunchOptions start = {});

// The file's text with one setting set to value: its line (the last one for it in its section,
// as that is the one read) gets the new value, keeping its indent, spacing and comment; without
// one, a line is added at the end of its section, or the section at the end. Every other line,
// the player's comments and settings the game does not know included, stays as it was.
std::string withSetting(const std::string& text, const Option& option, const std::string& value);

// Sets the options' settings in the file at path (made with its folder when missing), written
// whole or not at all over what the file holds at this moment. Returns an empty string, or why
// it was not written (a file that cannot be read is not replaced).
std::string saveSettings(const std::string& path, const std::vector<const Option*>& changed,
                         const LaunchOptions& options);
