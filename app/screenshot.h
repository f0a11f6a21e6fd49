// Screenshots of what the player sees: where they go, their names, the PNG file, and F12's request.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The one place that says where screenshots go: "screenshots" below the folder the player
// started the game from (the game itself may have moved into its data folder).
std::filesystem::path screenshotFolder();

// The file for a screenshot taken at the given local time, "vortball-2025-03-04_05-06-07.png"
// in the folder; while that name is taken, "-2", "-3", ... go before the extension.
std::filesystem::path screenshotPath(const std::filesystem::path& folder, const std::tm& localTime,
                                     const std::function<bool(const std::filesystem::path&)>& taken);

// Writes width x height RGBA pixels, bottom row first as GL reads them, as an RGB PNG.
// Returns an empty string, or why it failed.
std::string writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgbaBottomUp);

// Saves the pixels as a new file in the folder (the game passes screenshotFolder()): prints
// "Screenshot saved: " and the path and shows the path as the status message; a failure is one
// line on standard error and a short status message. Returns whether the file was written.
bool saveScreenshot(const std::filesystem::path& folder, int width, int height,
                    const std::vector<unsigned char>& rgbaBottomUp);

// F12 only asks; the frame takes the screenshot after the composite, before the swap.
void requestScreenshot();
// Whether a screenshot was asked for since the last call.
bool takeScreenshotRequest();
// When one was requested: reads the window's back buffer (its real size) and saves it.
void takeRequestedScreenshot(int width, int height);
