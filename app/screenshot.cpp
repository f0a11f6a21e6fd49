// F12's request, and what the player is told of the saved file.
#include "app/screenshot.h"

#include "core/data_folder.h"
#include "files/screenshot_file.h"

#include <iostream>

std::filesystem::path screenshotFolder() {
    return std::filesystem::path(launchDirectory()) / "screenshots";
}

bool saveScreenshotAndSay(const std::filesystem::path& folder, int width, int height,
                          const std::vector<unsigned char>& rgbaBottomUp, KeySwitches& status) {
    // The rows go on as they came, bottom row first.
    const SavedScreenshot saved = saveScreenshot(folder, width, height, rgbaBottomUp);
    // An empty failure text means the file was written. Otherwise the reason goes to standard
    // error only, and the status line gets a fixed short text.
    if (!saved.failure.empty()) {
        std::cerr << "ERROR: Could not save screenshot " << saved.path << ": " << saved.failure << std::endl;
        status.say("Screenshot not saved");
        return false;
    }
    std::cout << "Screenshot saved: " << saved.path << std::endl;
    status.say(saved.path);
    return true;
}
