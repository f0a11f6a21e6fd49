// Files a player keeps (replays, scores, settings): where they live by the XDG base directories,
// written so that a crash or a second running game loses nothing, read so that whatever stands
// at their path cannot hang the game or fill its memory, and a damaged one kept aside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or not an absolute path.
std::string dataHome();
// $XDG_CONFIG_HOME, or ~/.config likewise.
std::string configHome();

// $XDG_CACHE_HOME likewise (~/.cache).
std::string cacheHome();

// The game's own folders below them, the one place their name is spelled: what the player keeps
// (replays, scores), what the player chooses (settings, gamepad mappings), and what can be
// fetched again (the world's replays).
std::string gameDataFolder();
std::string gameConfigFolder();
std::string gameCacheFolder();

// Creates the folder and its missing parents; returns an empty string, or why it failed.
std::string makeFolders(const std::string& path);

// Replaces the file's content as one step: the bytes go to a new temporary file in the same
// folder, are flushed to the disk, and the temporary file is renamed over the path, so a reader
// sees the old content or the new one, never a part. Returns an empty string, or why it failed
// (the temporary file is then removed).
// A private file (a secret) is readable and writable by the player alone from its first byte.
std::string writeFileAtomically(const std::string& path, const std::string& bytes, bool privateFile = false);

// Where a new file went, or why it could not be written.
struct NewFile {
    std::string path;     // in the folder, under the name it got
    std::string failure;  // empty when it was written
};

// Writes the bytes as a new file in the folder under the first free name of nameFor(1),
// nameFor(2), ... Written whole and flushed before it takes its name, and the name is taken
// only if nothing has it at that moment: two games saving under the same name at once each
// get a file of their own.
NewFile writeNewFile(const std::string& folder, const std::function<std::string(int n)>& nameFor,
                     const std::string& bytes);

// Moves what stands at path (a file, a folder, a pipe) to the first free name of nameFor(1),
// nameFor(2), ..., never over something that has it. Returns the new path, or an empty string
// when it could not be moved.
std::string moveAside(const std::string& path, const std::function<std::string(int n)>& nameFor);

// Moves a damaged file out of the way under a new name beside it ("<name>.damaged",
// "<name>.damaged-2", ...), so it is never overwritten. Returns the new path, or an empty
// string when it could not be moved.
std::string keepDamagedAside(const std::string& path);

// What stands at path when it is not a plain file: "a folder", "a named pipe", "a device", "a
// socket", "a loop of symbolic links"; empty for a file or nothing.
std::string strangeFileKind(const std::string& path);

// A file read whole, or what is wrong with it in words that follow its path ("is a named pipe,
// not a file", "cannot be read: Permission denied").
struct FileRead {
    bool missing = false;     // nothing at the path
    bool tooLarge = false;    // larger than the bound: nothing was read
    std::uintmax_t size = 0;  // the file's size on the disk
    std::string bytes;
    std::string problem;  // empty when the bytes were read
};

// Reads the file at path when it is a plain file of at most maxBytes. Anything else (a folder,
// a named pipe, a device, a loop of symbolic links) is refused by its type before a byte is
// read, and a pipe is never waited on.
FileRead readFileWithin(const std::string& path, std::size_t maxBytes);

// A piece of a file as a console line may show it: control characters and bytes that are not
// UTF-8 written as \xNN, cut to at most maxCharacters characters with "…" at the cut.
std::string shownText(const std::string& text, std::size_t maxCharacters);
// How many characters a text takes on a console line (UTF-8 sequences count as one).
std::size_t characterCount(const std::string& text);
