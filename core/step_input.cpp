// The input gathered between steps.
#include "core/step_input.h"

// Hands over the input gathered so far and clears the one-shot fields, while held keys and thrust
// carry over.
StepInput pendingInput;

StepInput takePendingInput() {
    StepInput taken = pendingInput;
    pendingInput.lookX = 0.0f;
    pendingInput.lookY = 0.0f;
    pendingInput.shoot = false;
    pendingInput.fireworks = 0;
    return taken;
}
