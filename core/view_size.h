// The size in pixels of the picture the game draws: the window's framebuffer. It starts as the
// size asked for at launch and follows the window when the player resizes it or goes full screen.
#pragma once

struct ViewSize {
    int width = 1280;
    int height = 960;

    float aspect() const { return static_cast<float>(width) / static_cast<float>(height); }
    bool operator==(const ViewSize& o) const { return width == o.width && height == o.height; }
    bool operator!=(const ViewSize& o) const { return !(*this == o); }
};

extern ViewSize viewSize;
