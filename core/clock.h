// The one time source of the game: GLFW's timer in play, a value set by hand in tests.
#pragma once

class GameClock {
public:
    // Seconds since GLFW initialisation, or the value a test set.
    static double now();
    // Freezes the clock at t until the next call of setManual or useRealTime.
    static void setManual(double t);
    static void useRealTime();
};
