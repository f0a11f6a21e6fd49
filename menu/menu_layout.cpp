// The menus' layout.
#include "menu/menu_layout.h"

#include <algorithm>
#include <cmath>

namespace {

float columnHeight(const MenuMetrics& m, int items) {
    return 2.0f * m.padding + static_cast<float>(items) * m.itemHeight +
           static_cast<float>(std::max(items - 1, 0)) * m.spacing;
}

}  // namespace

MenuMetrics menuMetrics(float width, float height) {
    MenuMetrics m;
    m.scale = std::min(height / 960.0f, width / 1280.0f);
    // Whole pixels: the face is rasterised at this size, and sizes that differ by a fraction
    // would rebuild its atlas on every small resize.
    m.fontPixels = std::max(16.0f, std::round(40.0f * m.scale));
    m.titlePixels = std::round(m.fontPixels * 1.6f);
    m.padding = std::round(m.fontPixels * 0.5f);
    m.spacing = std::round(m.fontPixels * 0.3f);
    m.itemHeight = std::round(m.fontPixels * 1.4f);
    return m;
}

MenuRect pauseMenuRect(float width, float height, int items) {
    const MenuMetrics m = menuMetrics(width, height);
    MenuRect r;
    r.width = std::round(m.fontPixels * 9.0f);
    // "PAUSED" in the title's face and a line under it, then the items.
    r.height = columnHeight(m, items) + m.titlePixels * 1.25f + m.fontPixels * 1.5f + m.spacing;
    r.x = std::round((width - r.width) / 2.0f);
    r.y = std::round((height - r.height) / 2.0f);
    return r;
}

MenuRect gameOverMenuRect(float width, float height, int items) {
    const MenuMetrics m = menuMetrics(width, height);
    MenuRect r;
    r.height = columnHeight(m, items);
    // Beside the result: right of "GAME OVER!" (which ends before 0.62 of the width) and above
    // the result's line (whose top is below 0.55 of the height); the table under the result
    // keeps the rest.
    r.x = std::round(width * 0.7f);
    r.width = std::round(std::min(m.fontPixels * 8.0f, width - r.x - 8.0f * m.scale));
    r.y = std::round(height * 0.06f);
    return r;
}

MenuRect screenRect(float width, float height) {
    const MenuMetrics m = menuMetrics(width, height);
    MenuRect r;
    r.width = std::round(std::min(width - 2.0f * m.padding, std::max(width * 0.7f, m.fontPixels * 22.0f)));
    r.height = std::round(height * 0.86f);
    r.x = std::round((width - r.width) / 2.0f);
    r.y = std::round((height - r.height) / 2.0f);
    return r;
}

MenuRect replayBarRect(float width, float height) {
    const MenuMetrics m = menuMetrics(width, height);
    MenuRect r;
    // Its line of text, the time bar and the row of buttons.
    r.height = std::round(3.0f * m.itemHeight + 2.0f * m.spacing + 2.0f * m.padding);
    r.x = std::round(m.padding);
    r.width = width - 2.0f * r.x;
    // Above the HUD's score line, which keeps its corner.
    r.y = std::round(height - r.height - 115.0f * m.scale);
    return r;
}
