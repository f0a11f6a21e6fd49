// Definitions of the process-wide game state.
#include "core/game_state.h"

GameState gameState;
RuntimeSettings runtimeSettings;

void tickCountdown(GameState& state, float deltaTime) {
    state.timeLeft -= deltaTime;
    if (state.timeLeft < 0.0) state.gameOver = true;
}
