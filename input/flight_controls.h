// Flight controls: the window's cursor and button events and the movement keys gather the
// player's input into the next step's input record; the rules apply it at that step. Each game
// in the window has its own.
#pragma once

#include "core/launch_options.h"
#include "core/step_input.h"

struct GLFWwindow;

class FlightControls {
public:
    // The keys and look as the options say (the player may choose others while it runs).
    explicit FlightControls(const LaunchOptions& options = launchOptions) : options_(options) {}

    // The cursor's move since the last event, as look for the next step; the mode in play hands
    // cursor events here.
    void cursorPos(double x, double y);
    // The next cursor event only sets the reference again, as the first one does (after the
    // cursor was free, or look was not taken for a while, its jump is no look).
    void resetLook() { firstMouse_ = true; }
    // The cursor's movement is scaled by this before it becomes look: a sensitivity changed during
    // a game turns the view as the new one does, while the game's rules (and its replay) keep the
    // sensitivity it started with. 1 for a game at its own sensitivity.
    void setLookScale(float scale) { lookScale_ = scale; }
    // The shoot button's press (the left one unless the player chose another) shoots.
    void mouseButton(int button, int action);
    // Whether the key is the one the player shoots with (when they chose a key); its press shoots.
    bool shootKey(int key, int action);
    // F6: one more firework at the next step.
    void firework();
    // The forward and back keys, A and D as they are held now, once a frame.
    void holdKeys(bool forward, bool back, bool left, bool right);
    // What the cursor and buttons gathered while nothing was played (a pause) is no input.
    void dropLookAndShot();

    // Hands over what the next step sees and keeps the held keys for the steps after it.
    StepInput take();
    const StepInput& pending() const { return pending_; }
    const LaunchOptions& options() const { return options_; }

private:
    const LaunchOptions& options_;
    StepInput pending_;
    bool firstMouse_ = true;
    float lookScale_ = 1.0f;
    float lastCursorX_ = 0.0f;
    float lastCursorY_ = 0.0f;
};

// Reads the movement keys (W and S unless the player chose others, A and D) as they are held in
// the window now into the controls.
void readMovementKeys(GLFWwindow* window, FlightControls& controls);
