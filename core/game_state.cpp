// Definitions of the process-wide game state.
#include "core/game_state.h"

GameState gameState;
RuntimeSettings runtimeSettings;
