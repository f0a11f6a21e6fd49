// Runs the real game as a child process: standard input closed, outputs captured in files.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class GameProcess {
public:
    // Starts the executable with the arguments in the working directory; extraEnv holds
    // "NAME=value" entries added to the environment ("NAME=" alone removes NAME). The game gets
    // private, empty XDG config and data folders unless extraEnv names others, and no audio
    // device (ALSOFT_DRIVERS=null) unless extraEnv chooses one.
    GameProcess(const std::string& executable, const std::vector<std::string>& arguments, const std::string& workingDir,
                const std::vector<std::string>& extraEnv = {});
    ~GameProcess();
    // The destructor ends the game and removes its files: one owner only.
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }
    std::string standardOutput() const;
    std::string standardError() const;
    // The file the game's standard error goes to, for following it while the game runs.
    const std::string& standardErrorPath() const { return errPath_; }
    // The game's private XDG data folder, where it keeps the player's files (replays).
    std::string dataHome() const { return base_ + "-data"; }

    // Waits up to timeoutSeconds; returns true when the process ended. Then exitStatus is set.
    bool waitForExit(double timeoutSeconds);
    int exitStatus() const { return exitStatus_; }

private:
    pid_t pid_ = -1;
    int exitStatus_ = -1;
    bool exited_ = false;
    std::string base_;  // the private XDG folders are named after it
    std::string outPath_;
    std::string errPath_;
};

struct ProcessResult {
    bool exited = false;
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs an executable to completion (or kills it after the timeout), as GameProcess starts it.
ProcessResult runProcess(const std::string& executable, const std::vector<std::string>& arguments,
                         const std::string& workingDir, double timeoutSeconds,
                         const std::vector<std::string>& extraEnv = {});

// Runs the game to completion (or kills after the timeout).
ProcessResult runGameProcess(const std::vector<std::string>& arguments, double timeoutSeconds,
                             const std::vector<std::string>& extraEnv = {});
