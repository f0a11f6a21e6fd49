// Which monitor F11 takes the window to.
#include "app/window_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(MonitorForWindow, IsTheOneTheWindowOverlapsMost) {
    // Two monitors side by side, the second higher than the first.
    const std::vector<ScreenRect> two{{0, 0, 1920, 1080}, {1920, -200, 2560, 1440}};
    struct Case {
        const char* name = "";
        ScreenRect window;
        int monitor = 0;
    };
    const Case cases[] = {
        {"inside the first", {100, 100, 800, 600}, 0},
        {"inside the second", {2500, 0, 800, 600}, 1},
        {"straddling, mostly on the second", {1700, 100, 800, 600}, 1},
        {"straddling, mostly on the first", {1500, 100, 800, 600}, 0},
        {"above the second only", {2000, -150, 400, 100}, 1},
        {"off every monitor", {-5000, -5000, 800, 600}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(monitorForWindow(two, c.window), c.monitor) << c.name;
    EXPECT_EQ(monitorForWindow({}, {0, 0, 800, 600}), -1);
}

}  // namespace
