// The game from start to end: start-up, world set-up, the frame loop and the final score.
#pragma once

class SceneRenderer;

// The entry function's body; returns the process exit status.
int runGame(int argc, char** argv);

// The active camera's projection (at the requested window's aspect) and view into the renderer;
// without an active camera the projection becomes the identity and the view stays.
void setCameraMatrices(SceneRenderer& renderer);
