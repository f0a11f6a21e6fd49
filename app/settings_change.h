// What the settings screen changes, as plain values: the next window size and refresh rate of
// their lists, a sensitivity's steps; and a change kept in the settings file with the one line
// the screen shows of it.
#pragma once

#include "core/launch_options.h"
#include "core/options.h"

#include <string>
#include <vector>

struct ModeContext;

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The sizes the screen offers, smallest first.
const std::vector<WindowSize>& windowSizes();
// The size step places on (back, for a negative step) from the given one; a size not in the
// list goes to the first one larger (or smaller). The list does not wrap.
WindowSize nextWindowSize(WindowSize size, int step);
// Likewise for the full screen's refresh rate.
int nextRefreshRate(int rate, int step);
// A sensitivity a few steps finer or coarser: a tenth more or less a step, two decimals,
// within the option's range.
float stepSensitivity(float sensitivity, int steps);

// The options as they stand go into the settings file; returns what the screen says of it
// ("Saved in PATH", or "Not saved: REASON", which also goes to standard error).
std::string saveChanged(const std::vector<const Option*>& options);

// The new sensitivity turns the view from now on: in the game played now (its replay keeps the
// sensitivity it started with) and in the games after it.
void followSensitivity(ModeContext& context);

// The option saved; a shorthand for one.
std::string applyAndSave(ModeContext& context, const Option& option);
std::string applyAndSaveAll(ModeContext& context, const std::vector<const Option*>& options);
