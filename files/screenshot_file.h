// Screenshot files: their names and the PNG file written from the picture's pixels.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// The n-th name tried for a screenshot taken at the given local time:
// "vortball-2025-03-04_05-06-07.png", then "-2", "-3", ... before the extension.
std::string screenshotFileName(const std::tm& localTime, int n = 1);

// Encodes width x height RGBA pixels, bottom row first as GL reads them, as an RGB PNG into
// png. Returns an empty string, or why it failed.
std::string encodePng(int width, int height, const std::vector<unsigned char>& rgbaBottomUp, std::string& png);

// Writes the pixels as a PNG file at path, whole or not at all. Returns an empty string, or why
// it failed.
std::string writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgbaBottomUp);

// Where a screenshot went, or why it could not be written there.
struct SavedScreenshot {
    std::string path;
    std::string failure;  // empty when it was written
};

// Saves the pixels as a new file in the folder (made when missing), named by the time now,
// never over another file: shots within one second, from one game or two, each keep theirs.
SavedScreenshot saveScreenshot(const std::filesystem::path& folder, int width, int height,
                               const std::vector<unsigned char>& rgbaBottomUp);
