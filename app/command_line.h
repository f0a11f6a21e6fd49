// Command line of the game: the launch options and the exact texts the console shows for them.
#pragma once

#include "core/launch_options.h"

#include <string>
#include <vector>

// What parsing decided, as plain values: the options, or the exact bytes to write to
// standard error before the process ends with status 1.
struct CommandLineResult {
    LaunchOptions options;
    bool ok = true;
    std::string errorText;
};

CommandLineResult parseArguments(const std::vector<std::string>& arguments, LaunchOptions start = {});

// atoi's reading of a value, but saturating at the 32-bit range instead of overflowing.
int parseIntegerValue(const std::string& text);

std::string usageText();
std::string startLine(const LaunchOptions& options);

// Fills launchOptions and prints the start line; on a bad command line it writes the error,
// waits for a key where there is a console to press it on, and exits with status 1.
void parseCommandLine(int argc, char** argv);
void printUsage();
