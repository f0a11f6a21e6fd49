// Finding the game's data: the working directory when it holds it, else the build's or install's data folder.
#pragma once

#include <string>
#include <vector>

// Every data folder holds this file; its presence, not any one model or image, marks the folder,
// so a folder with a broken data file still reports that file instead of being passed over.
extern const char* const dataMarkerFile;

// Where the game looks for its data, in order, without duplicates: the working directory;
// then, when the executable's path is known, the build tree's run folder next to it and the
// install's data folder relative to it (so a moved install still finds its data); last the
// data folder of the configured install prefix.
std::vector<std::string> dataFolderCandidates(const std::string& workingDir, const std::string& executablePath,
                                              const std::string& runFolderFromExecutable,
                                              const std::string& dataFolderFromExecutable,
                                              const std::string& installedDataFolder);

// The first candidate that holds the marker file, or an empty string.
std::string findDataFolder(const std::vector<std::string>& candidates);

// The one line shown when no candidate holds the data.
std::string dataNotFoundMessage(const std::vector<std::string>& candidates);

// Start-up: keeps the working directory when it holds the data, else changes to the first data
// folder found, so every data path stays relative to the working directory. Remembers the
// launch directory first. No data anywhere is fatal.
void enterDataFolder();

// The directory the game was started from, absolute: files made for the player (screenshots)
// go there, not into the data folder.
const std::string& launchDirectory();

// A path the player gave on the command line, read from the folder the game was started in.
std::string fromLaunchDirectory(const std::string& path);
