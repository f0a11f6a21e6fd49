// The menus' one seam to Dear ImGui: a context with the game's face at the window's size and the
// game's colours, the window's input handed over while a menu shows, a frame drawn over the
// window's picture, the world kept as a picture while it stands still behind a menu, and the
// few widgets the screens are made of.
#pragma once

#include "menu/menu_layout.h"

#include <memory>
#include <string>

struct GLFWwindow;
struct MenuWidgets;

// Navigation that does not come from ImGui's own keys: Enter, Tab, and later a gamepad.
struct MenuNav {
    bool activate = false;  // choose the focused item
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
};

class MenuUi {
public:
    // fontPath: the HUD's face. Needs the window's GL context current.
    MenuUi(GLFWwindow* window, std::string fontPath);
    ~MenuUi();
    MenuUi(const MenuUi&) = delete;
    MenuUi& operator=(const MenuUi&) = delete;

    // The window's input while a menu shows.
    void key(int key, int scancode, int action, int mods);
    void mouseButton(int button, int action, int mods);
    void scroll(double x, double y);
    void cursorEnter(bool entered);
    void character(unsigned codepoint);
    // A text field has the keys: they are its letters, not the game's keys.
    bool typing() const;
    void focus(bool focused);

    // Frames still wanted after input, hover or a change: ImGui settles within two.
    bool wantsFrames() const { return framesWanted_ > 0; }
    void wantFrames(int frames = 2);

    // A frame of width x height pixels: the face at its size, the style scaled to it.
    void beginFrame(int width, int height, const MenuNav& nav);
    // Draws the frame's menus onto the bound framebuffer.
    void endFrame();

    // The world's picture as the back buffer holds it now, kept for the frames a menu draws
    // over a world that stands still; shown again, darkened by darkness (0 to 1) in the same
    // pass, or false when none is kept at this size.
    void keepPicture(int width, int height);
    bool showPicture(int width, int height, float darkness = 0.0f);
    void forgetPicture() { pictureKept_ = false; }
    bool pictureKept() const { return pictureKept_; }

    const MenuMetrics& metrics() const { return metrics_; }
    // The frame's size, as beginFrame was given it.
    float width() const { return width_; }
    float height() const { return height_; }
    // The navigation of the frame being drawn.
    const MenuNav& nav() const { return nav_; }

private:
    void fitFont(float pixels);

    GLFWwindow* window_;
    std::unique_ptr<MenuWidgets> widgets_;  // what the widgets keep between calls
    std::string fontPath_;
    MenuMetrics metrics_;
    float width_ = 0.0f;
    float height_ = 0.0f;
    MenuNav nav_;
    float fontPixels_ = 0.0f;
    int framesWanted_ = 2;
    unsigned pictureTexture_ = 0;
    unsigned pictureFramebuffer_ = 0;
    unsigned darkenProgram_ = 0;
    unsigned emptyVertexArray_ = 0;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    bool pictureKept_ = false;
};

// The widgets, in the game's look; call them between beginFrame and endFrame.
namespace menu {

// A panel at the rectangle; its items follow until endPanel. scroll: the panel scrolls. When it
// appears, the item that had the focus when it was last shown has it again (the first one the
// first time, or the one setFocus names).
void beginPanel(const char* id, const MenuRect& rect, bool scroll = false);
void endPanel();
void setFocus(const char* id, int item);
// The focus goes to the panel's item-th item at its next draw, though the panel shows already.
void moveFocus(const char* id, int item);
// An item drawn with ImGui itself takes part in the panel's focus, as the item-th of the
// panel (the menu's own widgets count from 0 in their order).
void followItem(int item);
// A title in the large face, centred in the panel.
void title(const std::string& text);
// Text in the menus' face and colour; dim: the quieter colour.
void text(const std::string& text, bool dim = false);
void centredText(const std::string& text, bool dim = false);
// A button across the panel's width; returns whether it was chosen.
bool button(const std::string& label);
// A switch as a button that says its state ("Invert look: on"); returns whether it changed.
bool toggle(const std::string& label, bool& on);
// A slider from low to high; returns whether the value changed this frame. released: the
// player let go of it (the value is final).
bool slider(const std::string& label, float& value, float low, float high, const char* format, bool& released);
bool sliderInt(const std::string& label, int& value, int low, int high, bool& released);
// A line of text to edit, at most maxBytes long; returns whether the player finished an edit
// (Enter, or the focus moved on), the value then final.
bool textField(const std::string& label, std::string& value, std::size_t maxBytes);

}  // namespace menu
