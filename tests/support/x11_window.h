// The game's X11 window seen from outside, as a player's desktop sees it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// An RGB image as the screen shows it, top row first.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

class X11Session {
public:
    X11Session();  // opens $DISPLAY
    ~X11Session();
    // The destructor closes the display: one owner only.
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;
    bool connected() const { return display_ != nullptr; }

    // The top-level window whose _NET_WM_PID is pid; 0 when none appeared within the timeout.
    unsigned long waitForWindowOf(pid_t pid, double timeoutSeconds);
    std::string title(unsigned long window);
    // What a window's close control sends: WM_PROTOCOLS with WM_DELETE_WINDOW.
    void requestClose(unsigned long window);
    // Gives the keyboard focus to a small window of the test's own, as a player switching to
    // another program does.
    void focusAnotherWindow();
    // Where the window stands on the screen and its size.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Geometry& o) const {
            return x == o.x && y == o.y && width == o.width && height == o.height;
        }
    };
    Geometry geometry(unsigned long window);
    // What the window shows now, as a screenshot tool would read it; empty when it cannot be read.
    ScreenImage capture(unsigned long window);

private:
    void* display_ = nullptr;
    unsigned long otherWindow_ = 0;
};

// Focuses the window and types the keys with xdotool (real XTEST input), e.g. "Escape".
int xdotoolKey(unsigned long window, const std::string& keys);

// Focuses the window and moves the mouse by (dx, dy) pixels in the given number of steps, as a
// player turns the view; y grows downwards.
int xdotoolMouseMove(unsigned long window, int dx, int dy, int steps);

// Focuses the window and clicks the left button inside it.
int xdotoolClick(unsigned long window);

// Resizes the window as a player dragging its border does.
int xdotoolResize(unsigned long window, int width, int height);

// Writes the image as a binary PPM file (for a failing test to leave what it saw); false on failure.
bool writePpm(const ScreenImage& image, const std::string& path);
