// Resizing and full screen.
#include "app/window_mode.h"

#include "app/trace.h"
#include "app/world.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "render/scene_renderer.h"
#include "scene/camera.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <iostream>

namespace {

// Keeps the picture matched to the framebuffer and moves the window between windowed and full
// screen. Going full screen stores the window's rectangle, compares it with each monitor's area
// and takes the best match; going back reads the same rectangle, so the caller must keep it
// between calls.
long long overlap(const ScreenRect& a, const ScreenRect& b) {
    const long long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both sides are tested because two negative ones would multiply to a positive area. A window
    // at x 1800, 800 wide, on a monitor spanning 0 to 1920 has w = 1920 - 1800 = 120.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

int monitorForWindow(const std::vector<ScreenRect>& monitors, const ScreenRect& window) {
    if (monitors.empty()) return -1;
    int best = 0;
    long long bestOverlap = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long o = overlap(monitors[i], window);
        // Strictly greater, so on a tie the earlier monitor wins, and with no overlap index 0
        // stays.
        if (o > bestOverlap) {
            best = static_cast<int>(i);
            bestOverlap = o;
        }
    }
    return best;
}

bool followFramebuffer(GLFWwindow* window, World& world) {
    ViewSize now;
    glfwGetFramebufferSize(window, &now.width, &now.height);
    if (now.width <= 0 || now.height <= 0 || now == viewSize) return false;
    viewSize = now;
    world.renderer->resize(now.width, now.height);
    world.camera->fitView(now.aspect());
    if (traceEnabled()) std::cerr << "trace view " << now.width << "x" << now.height << std::endl;
    return true;
}

void switchFullscreen(GLFWwindow* window, ScreenRect& windowed) {
    if (glfwGetWindowMonitor(window)) {
        // No width stored means the window was never switched from windowed mode, so there is no
        // place to return to.
        if (windowed.width <= 0) windowed = ScreenRect{0, 0, launchOptions.windowWidth, launchOptions.windowHeight};
        glfwSetWindowMonitor(window, nullptr, windowed.x, windowed.y, windowed.width, windowed.height, GLFW_DONT_CARE);
        std::cout << "Windowed" << std::endl;
    } else {
        // Read before the switch, since afterwards GLFW would report the full-screen rectangle.
        glfwGetWindowPos(window, &windowed.x, &windowed.y);
        glfwGetWindowSize(window, &windowed.width, &windowed.height);
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        std::vector<ScreenRect> areas;
        for (int i = 0; i < count; ++i) {
            ScreenRect r;
            glfwGetMonitorPos(monitors[i], &r.x, &r.y);
            const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
            r.width = mode ? mode->width : 0;
            r.height = mode ? mode->height : 0;
            areas.push_back(r);
        }
        const int chosen = monitorForWindow(areas, windowed);
        if (chosen < 0) return;
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[chosen]);
        glfwSetWindowMonitor(window, monitors[chosen], 0, 0, mode->width, mode->height, mode->refreshRate);
        std::cout << "Full screen" << std::endl;
    }
    glfwFocusWindow(window);
}
