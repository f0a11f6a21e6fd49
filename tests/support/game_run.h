// Plays the real game up to its first frame and closes it as a player would, for start-up checks.
#pragma once

#include <string>
#include <vector>

struct GameRun {
    bool reachedFrame = false;  // the statistics title showed: a frame was drawn and the loop went on
    bool exited = false;
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Starts the executable with the arguments in workingDir (extraEnv as for GameProcess) and waits until the window
// title shows the statistics or the process ends; after a frame it closes the window and waits
// for the end. Frame rate does not matter: only the timeout bounds a hang.
GameRun playToFirstFrame(const std::string& executable, const std::string& workingDir,
                         const std::vector<std::string>& arguments = {}, const std::vector<std::string>& extraEnv = {},
                         double timeoutSeconds = 180.0);

// The lines of a console text that report an error.
std::vector<std::string> errorLines(const std::string& text);
