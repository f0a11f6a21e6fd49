// Where the menus stand and how large they are, from the window's size: plain values, laid out
// for 1280 x 960 and scaled as the HUD is, so they read at 640 x 480 and fit at 2560 x 1080.
#pragma once

struct MenuRect {
    float x = 0.0f;  // left, in window pixels
    float y = 0.0f;  // top, from the window's top
    float width = 0.0f;
    float height = 0.0f;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool contains(float px, float py) const { return px >= x && px < right() && py >= y && py < bottom(); }
};

struct MenuMetrics {
    float scale = 1.0f;       // the HUD's scale for this window
    float fontPixels = 0.0f;  // the menus' text
    float titlePixels = 0.0f;
    float padding = 0.0f;     // inside a panel and a button
    float spacing = 0.0f;     // between items
    float itemHeight = 0.0f;  // a button or a row
};

// The face's size never falls below what reads at 640 x 480.
MenuMetrics menuMetrics(float width, float height);

// The pause menu: a column of items centred under "PAUSED".
MenuRect pauseMenuRect(float width, float height, int items);
// The game-over menu: a column on the right beside the result, clear of it and of the table.
MenuRect gameOverMenuRect(float width, float height, int items);
// A screen of its own (kept games, settings, help): most of the window, centred.
MenuRect screenRect(float width, float height);
// The replay's controls: a band across the window above the HUD's score line.
MenuRect replayBarRect(float width, float height);
