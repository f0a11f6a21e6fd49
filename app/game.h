// The game from start to end: start-up, world set-up, the frame loop and the final score.
#pragma once

// The entry function's body; returns the process exit status.
int runGame(int argc, char** argv);
