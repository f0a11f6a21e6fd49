// F12's request, and what the player is told of the saved file.
#include "app/screenshot.h"

#include "core/data_folder.h"
#include "render/runtime_settings.h"
#include "files/screenshot_file.h"

#include <iostream>

namespace {
bool requested = false;

void showStatus(const std::string& message) {
    runtimeSettings.statusMessage = message;
    runtimeSettings.statusTimer = 2.0f;
}
}  // namespace

std::filesystem::path screenshotFolder() {
    return std::filesystem::path(launchDirectory()) / "screenshots";
}

bool saveScreenshotAndSay(const std::filesystem::path& folder, int width, int height,
                          const std::vector<unsigned char>& rgbaBottomUp) {
    const SavedScreenshot saved = saveScreenshot(folder, width, height, rgbaBottomUp);
    if (!saved.failure.empty()) {
        std::cerr << "ERROR: Could not save screenshot " << saved.path << ": " << saved.failure << std::endl;
        showStatus("Screenshot not saved");
        return false;
    }
    std::cout << "Screenshot saved: " << saved.path << std::endl;
    showStatus(saved.path);
    return true;
}

void requestScreenshot() {
    requested = true;
}

bool takeScreenshotRequest() {
    bool was = requested;
    requested = false;
    return was;
}
