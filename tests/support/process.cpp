// Child processes for the end-to-end tests.
#include "tests/support/process.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

int counter = 0;

}  // namespace

GameProcess::GameProcess(const std::string& executable, const std::vector<std::string>& arguments,
                         const std::string& workingDir, const std::vector<std::string>& extraEnv) {
    std::string base = (std::filesystem::temp_directory_path() /
                        ("vortball-proc-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                           .string();
    base_ = base;
    outPath_ = base + ".out";
    errPath_ = base + ".err";
    pid_ = fork();
    if (pid_ == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(workingDir.c_str()) != 0) _exit(127);
        // The player's own settings and files stay out of the tests, and the tests out of them.
        setenv("XDG_CONFIG_HOME", (base + "-config").c_str(), 1);
        setenv("XDG_DATA_HOME", (base + "-data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (base + "-cache").c_str(), 1);
        // Whatever sound card the machine has, the game finds none (OpenAL Soft's silent
        // output) unless the test chooses an output itself.
        setenv("ALSOFT_DRIVERS", "null", 1);
        for (const std::string& entry : extraEnv) {
            size_t eq = entry.find('=');
            std::string name = entry.substr(0, eq);
            std::string value = entry.substr(eq + 1);
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        // execv takes writable strings: the child's own copies.
        std::vector<std::vector<char>> strings;
        strings.emplace_back(executable.begin(), executable.end());
        for (const std::string& a : arguments) strings.emplace_back(a.begin(), a.end());
        std::vector<char*> argv;
        for (std::vector<char>& s : strings) {
            s.push_back('\0');
            argv.push_back(s.data());
        }
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::remove(outPath_.c_str());
    std::remove(errPath_.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(base_ + "-config", ignored);
    std::filesystem::remove_all(base_ + "-data", ignored);
    std::filesystem::remove_all(base_ + "-cache", ignored);
}

std::string GameProcess::standardOutput() const {
    return slurp(outPath_);
}

std::string GameProcess::standardError() const {
    return slurp(errPath_);
}

bool GameProcess::waitForExit(double timeoutSeconds) {
    if (exited_) return true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

ProcessResult runGameProcess(const std::vector<std::string>& arguments, double timeoutSeconds,
                             const std::vector<std::string>& extraEnv) {
    return runProcess(VORTBALL_EXECUTABLE, arguments, VORTBALL_RUN_DIR, timeoutSeconds, extraEnv);
}

ProcessResult runProcess(const std::string& executable, const std::vector<std::string>& arguments,
                         const std::string& workingDir, double timeoutSeconds,
                         const std::vector<std::string>& extraEnv) {
    GameProcess process(executable, arguments, workingDir, extraEnv);
    ProcessResult result;
    result.exited = process.waitForExit(timeoutSeconds);
    result.exitStatus = process.exitStatus();
    result.out = process.standardOutput();
    result.err = process.standardError();
    return result;
}
