// Finding the game's data folder at start-up.
#include "core/data_folder.h"

#include "core/fatal.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Builds a list of places where the game's data may lie, takes the first that holds the marker
// file and makes it the working directory. enterDataFolder drives this: it keeps the starting
// directory in launchDir, collects the candidates, then either moves there or ends the process
// with a message naming them all. launchDir outlives the move, so launchDirectory and
// fromLaunchDirectory still resolve against the player's own folder. enterDataFolder must
// therefore run before anything else changes the working directory.
const char* const dataMarkerFile = "vortball-data.txt";

namespace {

std::string launchDir;

// Works on the text alone without touching the disk, so the folder need not exist:
// "/g/bin/../run/" becomes "/g/run". The root "/" keeps its slash.
std::string normalised(const fs::path& path) {
    std::string text = path.lexically_normal().string();
    // "a/run/" and "a/run" are the same place.
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string currentDirectory() {
    std::error_code error;
    fs::path dir = fs::current_path(error);
    return error ? std::string(".") : dir.string();
}

// The running executable's own path, links resolved; empty where /proc is not mounted.
std::string executablePath() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

}  // namespace

std::vector<std::string> dataFolderCandidates(const std::string& workingDir, const std::string& executablePath,
                                              const std::string& runFolderFromExecutable,
                                              const std::string& dataFolderFromExecutable,
                                              const std::string& installedDataFolder) {
    std::vector<std::string> candidates;
    auto add = [&](const fs::path& path) {
        std::string text = normalised(path);
        if (std::find(candidates.begin(), candidates.end(), text) == candidates.end()) candidates.push_back(text);
    };
    add(workingDir);
    if (!executablePath.empty()) {
        fs::path exeDir = fs::path(executablePath).parent_path();
        add(exeDir / runFolderFromExecutable);
        add(exeDir / dataFolderFromExecutable);
    }
    add(installedDataFolder);
    return candidates;
}

std::string findDataFolder(const std::vector<std::string>& candidates) {
    for (const std::string& dir : candidates) {
        std::error_code error;
        // The error_code overload makes a missing or unreadable folder count as no match instead
        // of throwing, so the search goes on to the next candidate.
        if (fs::is_regular_file(fs::path(dir) / dataMarkerFile, error)) return dir;
    }
    return "";
}

std::string dataNotFoundMessage(const std::vector<std::string>& candidates) {
    std::string message = "ERROR: Could not find the game's data (a folder with ";
    message += dataMarkerFile;
    message += "); looked in: ";
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0) message += ", ";
        message += candidates[i];
    }
    return message;
}

void enterDataFolder() {
    launchDir = currentDirectory();
    std::vector<std::string> candidates =
        dataFolderCandidates(launchDir, executablePath(), VORTBALL_RUN_FROM_EXECUTABLE, VORTBALL_DATA_FROM_EXECUTABLE,
                             VORTBALL_INSTALLED_DATA_DIR);
    std::string dataDir = findDataFolder(candidates);
    if (dataDir.empty()) fatalError(dataNotFoundMessage(candidates));
    std::error_code error;
    // The first candidate is the working directory itself, so nothing is changed when it won, and
    // error stays clear for the test below.
    if (dataDir != candidates.front()) fs::current_path(dataDir, error);
    if (error) fatalError("ERROR: Could not enter the game's data folder " + dataDir + ": " + error.message());
}

const std::string& launchDirectory() {
    // If enterDataFolder has not run, the first call fixes the current directory as the launch
    // directory.
    if (launchDir.empty()) launchDir = currentDirectory();
    return launchDir;
}

std::string fromLaunchDirectory(const std::string& path) {
    const fs::path p(path);
    return p.is_absolute() ? path : (fs::path(launchDirectory()) / p).string();
}
