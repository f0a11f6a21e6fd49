// Files a player keeps (replays, scores, settings): where they live by the XDG base directories,
// written so that a crash or a second running game loses nothing, and a damaged one kept aside.
#pragma once

#include <string>

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or not an absolute path.
std::string dataHome();
// $XDG_CONFIG_HOME, or ~/.config likewise.
std::string configHome();

// Creates the folder and its missing parents; returns an empty string, or why it failed.
std::string makeFolders(const std::string& path);

// Replaces the file's content as one step: the bytes go to a new temporary file in the same
// folder, are flushed to the disk, and the temporary file is renamed over the path, so a reader
// sees the old content or the new one, never a part. Returns an empty string, or why it failed
// (the temporary file is then removed).
std::string writeFileAtomically(const std::string& path, const std::string& bytes);

// Moves a damaged file out of the way under a new name beside it ("<name>.damaged",
// "<name>.damaged-2", ...), so it is never overwritten. Returns the new path, or an empty
// string when it could not be moved.
std::string keepDamagedAside(const std::string& path);
