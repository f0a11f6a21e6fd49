// Reporting the driver's GL errors on request: a debug context and one console line per error.
#pragma once

#include <string>

// The fixed start of every reported line, for scripts that count them.
extern const char* const glErrorLinePrefix;

// True when the environment asks for the report: VORTBALL_GL_DEBUG set, not empty and not "0".
bool glDebugRequested(const char* environmentValue);
bool glDebugRequested();

// One driver message as one line (line breaks inside become spaces), without the newline.
std::string glErrorLine(const char* message, int length);

// With the context current: passes every message of type error to standard error, each as
// it happens. Nothing is installed when it is not called, so the report costs nothing when off.
void enableGlErrorReport();
