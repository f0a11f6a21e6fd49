// The settings screen's changes.
#include "app/settings_change.h"

#include "app/modes/context.h"
#include "app/played_games.h"
#include "app/world.h"
#include "files/settings_file.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

const std::vector<int> refreshRates = {30, 50, 60, 75, 90, 100, 120, 144, 165, 240};

// The index step places on from value in a sorted list, clamped to its ends. A value not in
// the list is between two of its entries: the first step goes to the next one in its direction.
template <typename T, typename Key>
std::size_t stepIn(const std::vector<T>& list, const Key& key, long value, int step) {
    const auto larger = std::find_if(list.begin(), list.end(), [&](const T& t) { return key(t) > value; });
    long at = static_cast<long>(larger - list.begin());
    if (at > 0 && key(list[static_cast<std::size_t>(at - 1)]) == value) {
        at = at - 1 + step;  // in the list
    } else {
        at += step > 0 ? step - 1 : step;
    }
    return static_cast<std::size_t>(std::clamp(at, 0L, static_cast<long>(list.size()) - 1));
}

long area(const WindowSize& s) {
    return static_cast<long>(s.width) * s.height;
}

}  // namespace

const std::vector<WindowSize>& windowSizes() {
    static const std::vector<WindowSize> sizes = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                                                  {1280, 960},  {1600, 900},  {1600, 1200}, {1920, 1080},
                                                  {2560, 1080}, {2560, 1440}, {3840, 2160}};
    return sizes;
}

WindowSize nextWindowSize(WindowSize size, int step) {
    return windowSizes()[stepIn(windowSizes(), area, area(size), step)];
}

int nextRefreshRate(int rate, int step) {
    return refreshRates[stepIn(
        refreshRates, [](int r) { return static_cast<long>(r); }, rate, step)];
}

float stepSensitivity(float sensitivity, int steps) {
    const Option& option = *findOption("--sensitivity");
    const float scaled = sensitivity * std::pow(1.1f, static_cast<float>(steps));
    float rounded = std::round(scaled * 100.0f) / 100.0f;
    // Rounding must not undo a step at the small end.
    if (rounded == sensitivity) rounded += steps > 0 ? 0.01f : -0.01f;
    return std::clamp(rounded, static_cast<float>(option.low), static_cast<float>(option.high));
}

std::string saveChanged(const std::vector<const Option*>& options) {
    const std::string path = settingsFilePath();
    const std::string failure = saveSettings(path, options, launchOptions);
    if (failure.empty()) return "Saved in " + path;
    std::cerr << "ERROR::SETTINGS:: could not save \"" << path << "\": " << failure << std::endl;
    return "Not saved: " + failure;
}

void followSensitivity(ModeContext& context) {
    context.world->rules.camera.mouseSensitivity = launchOptions.mouseSensitivity;
    if (context.games) context.games->followSensitivity();
}

std::string applyAndSave(ModeContext& context, const Option& option) {
    return applyAndSaveAll(context, {&option});
}

std::string applyAndSaveAll(ModeContext& /*context*/, const std::vector<const Option*>& options) {
    return saveChanged(options);
}
