// Fatal start-up errors: one message on standard error, a pause where someone can see it, exit 1.
#pragma once

#include <string>

// Waits for Enter only when standard input is a terminal, then ends the process with status 1.
[[noreturn]] void pauseAndExit();

// Writes the message and a newline to standard error, then pauseAndExit().
[[noreturn]] void fatalError(const std::string& message);
