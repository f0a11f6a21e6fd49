// Screenshot files: their names and the PNG file written from the picture's pixels.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The file for a screenshot taken at the given local time, "vortball-2025-03-04_05-06-07.png"
// in the folder; while that name is taken, "-2", "-3", ... go before the extension.
std::filesystem::path screenshotPath(const std::filesystem::path& folder, const std::tm& localTime,
                                     const std::function<bool(const std::filesystem::path&)>& taken);

// Writes width x height RGBA pixels, bottom row first as GL reads them, as an RGB PNG.
// Returns an empty string, or why it failed.
std::string writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgbaBottomUp);

// Where a screenshot went, or why it could not be written there.
struct SavedScreenshot {
    std::string path;
    std::string failure;  // empty when it was written
};

// Saves the pixels as a new file in the folder (made when missing), named by the time now.
SavedScreenshot saveScreenshot(const std::filesystem::path& folder, int width, int height,
                               const std::vector<unsigned char>& rgbaBottomUp);
