// F12's screenshot: asked for by the key, taken by the frame after the composite, and told to
// the player on the console and the status line.
#pragma once

#include "core/key_switches.h"

#include <filesystem>
#include <string>
#include <vector>

// The one place that says where screenshots go: "screenshots" below the folder the player
// started the game from (the game itself may have moved into its data folder).
std::filesystem::path screenshotFolder();

// Saves the pixels as a new file in the folder: prints "Screenshot saved: " and the path and
// shows the path as the status message; a failure is one line on standard error and a short
// status message. Returns whether the file was written.
bool saveScreenshotAndSay(const std::filesystem::path& folder, int width, int height,
                          const std::vector<unsigned char>& rgbaBottomUp, KeySwitches& status);

// F12 only asks; the frame takes the screenshot after the composite, before the swap: it reads
// the window's back buffer (its real size) and saves it.
void takeScreenshot(int width, int height, KeySwitches& status);
