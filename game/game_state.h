// The state of one game: its score, its countdown and where the ball is in its life. Each game
// session owns one; nothing here is process-wide.
#pragma once

#include <glm/vec3.hpp>

// A game's countdown.
inline constexpr double gameSeconds = 40.0;

struct GameState {
    int score = 0;
    double timeLeft = gameSeconds;  // keeps falling below 0 after the end
    bool gameOver = false;          // the countdown ran out; a new game starts with a new state
    bool ballHeld = false;          // the ball hangs in front of the player, who carries it
    bool ballInFlight = false;
    double shotTime = 0.0;  // the game's time at the shot
    glm::vec3 ballVelocity{0.0f, 0.0f, 0.0f};
    int nextRing = 0;         // a level that counts rings in order: the one a goal must go through
    long finishedAtStep = 0;  // a level timed to a number of goals: the step that scored the last
};

inline const glm::vec3 ballGravity{0.0f, -18.0f, 0.0f};
inline const glm::vec3 ballSpawnPoint{0.0f, 12.0f, 0.0f};
