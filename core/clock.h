// The one time source of the game: a steady clock in play, a value set by hand in tests.
#pragma once

class GameClock {
public:
    // Seconds since the clock was first asked, or the value a test set.
    static double now();
    // Freezes the clock at t until the next call of setManual or useRealTime.
    static void setManual(double t);
    static void useRealTime();
};
