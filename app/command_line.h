// Command line of the game: the launch options and the exact texts the console shows for them.
#pragma once

#include "core/launch_options.h"

#include <string>
#include <vector>

// What parsing decided, as plain values: the options, or the exact bytes to write to
// standard error before the process ends with status 1, or (--version) the text to write to
// standard output before it ends with status 0.
struct CommandLineResult {
    LaunchOptions options;
    bool ok = true;
    std::string errorText;
    bool exitNow = false;
    std::string outputText;
};

// The arguments over the given options (the defaults with the settings file read over them).
CommandLineResult parseArguments(const std::vector<std::string>& arguments, LaunchOptions options = {});

// Every option the command line takes, as written on it (both names of those that have two).
std::vector<std::string> commandLineOptions();

// "Vortball Academy" and the version, as --version prints it.
std::string versionText();

std::string usageText();
std::string startLine(const LaunchOptions& options);

// The settings file (its warnings into settingsWarnings) and then the process's arguments over
// the launch options as they stand.
CommandLineResult readCommandLine(int argc, char** argv, std::vector<std::string>& settingsWarnings);

void printUsage();
