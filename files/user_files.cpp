// The player's files: XDG folders, safe writes, new names claimed once, bounded reads, damaged
// files kept aside.
#include "files/user_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/";
}

// A relative XDG folder is ignored, as if unset: files must not land wherever the game was started.
std::string xdgFolder(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    return homeFolder() + "/" + fallbackBelowHome;
}

std::string reason(int error) {
    return std::strerror(error);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path target(path);
    return target.has_parent_path() ? target.parent_path().string() : ".";
}

// The bytes in a new temporary file in the folder, whole and on the disk, so that whatever name
// it then takes holds all of them even after a crash. Returns why not (nothing is left then).
std::string writeTemporary(const std::string& folder, const std::string& nameLike, const std::string& bytes,
                           std::string& temporary, mode_t mode = 0644) {
    temporary = (std::filesystem::path(folder) / ("." + nameLike + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return reason(errno);
    std::string failure;
    if (!writeAll(fd, bytes)) failure = reason(errno ? errno : EIO);
    if (failure.empty() && fchmod(fd, mode) != 0) failure = reason(errno);
    if (failure.empty() && fsync(fd) != 0) failure = reason(errno);
    if (::close(fd) != 0 && failure.empty()) failure = reason(errno);
    if (!failure.empty()) ::unlink(temporary.c_str());
    return failure;
}

// A rename or a new name is made durable with the folder that holds it.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

// Gives what stands at `from` the name `to` unless something already has it (EEXIST then): one
// step, so nothing is ever replaced, however many games do it at once. Returns 0 or errno.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return error;
    // A file system whose rename cannot refuse to replace: a hard link refuses an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

std::string kindOf(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// The length of the valid UTF-8 sequence of a printable character at `at`, or 0 (a control
// character, a stray byte, an overlong or surrogate form).
std::size_t printableLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    if (lead == 0xC2 && byte(at + 1) < 0xA0) return 0;  // C1 control characters
    return length;
}

}  // namespace

std::string dataHome() {
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string configHome() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string cacheHome() {
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

std::string gameCacheFolder() {
    return cacheHome() + "/vortball";
}

std::string gameDataFolder() {
    return dataHome() + "/vortball";
}

std::string gameConfigFolder() {
    return configHome() + "/vortball";
}

std::string makeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return error.message();
    if (!std::filesystem::is_directory(path, error)) return "not a folder";
    return "";
}

std::string writeFileAtomically(const std::string& path, const std::string& bytes, bool privateFile) {
    const std::string folder = folderOf(path);
    std::string temporary;
    std::string failure = writeTemporary(folder, std::filesystem::path(path).filename().string(), bytes, temporary,
                                         privateFile ? 0600 : 0644);
    if (!failure.empty()) return failure;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = reason(errno);
        ::unlink(temporary.c_str());
        return failure;
    }
    syncFolder(folder);
    return "";
}

NewFile writeNewFile(const std::string& folder, const std::function<std::string(int n)>& nameFor,
                     const std::string& bytes) {
    std::string temporary;
    const std::string failure = writeTemporary(folder, nameFor(1), bytes, temporary);
    if (!failure.empty()) return {(std::filesystem::path(folder) / nameFor(1)).string(), failure};
    // Testing a name and then taking it lets a second game take it in between; a rename that
    // refuses an existing name claims it in one step.
    for (int n = 1; n <= 1000; ++n) {
        const std::string path = (std::filesystem::path(folder) / nameFor(n)).string();
        const int error = renameWithoutReplacing(temporary, path);
        if (error == EEXIST) continue;
        if (error != 0) {
            ::unlink(temporary.c_str());
            return {path, reason(error)};
        }
        syncFolder(folder);
        return {path, ""};
    }
    ::unlink(temporary.c_str());
    return {(std::filesystem::path(folder) / nameFor(1)).string(), "a thousand files of that name are there already"};
}

std::string moveAside(const std::string& path, const std::function<std::string(int n)>& nameFor) {
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = nameFor(n);
        const int error = renameWithoutReplacing(path, aside);
        if (error == EEXIST) continue;
        if (error != 0) return "";
        syncFolder(folderOf(path));
        return aside;
    }
    return "";
}

std::string keepDamagedAside(const std::string& path) {
    return moveAside(path,
                     [&](int n) { return path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n)); });
}

std::string strangeFileKind(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ELOOP ? "a loop of symbolic links" : "";
    return kindOf(info.st_mode);
}

FileRead readFileWithin(const std::string& path, std::size_t maxBytes) {
    FileRead read;
    // Its type first, without opening it: opening a pipe waits for a writer, a device may act.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        read.missing = error == ENOENT;
        read.problem = error == ELOOP ? "is a loop of symbolic links, not a file" : "cannot be read: " + reason(error);
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.problem = "is " + kindOf(info.st_mode) + ", not a file";
        return read;
    }
    // Something else may stand there by now: never wait on it, and look again at what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        read.problem = "cannot be read: " + reason(errno);
        return read;
    }
    if (::fstat(fd, &info) != 0) info.st_mode = 0;
    if (!S_ISREG(info.st_mode)) {
        read.problem =
            info.st_mode == 0 ? "cannot be read: " + reason(errno) : "is " + kindOf(info.st_mode) + ", not a file";
        ::close(fd);
        return read;
    }
    read.size = static_cast<std::uintmax_t>(info.st_size);
    read.tooLarge = read.size > maxBytes;
    // A file that grows while it is read stops one byte past the bound.
    char buffer[65536];
    while (!read.tooLarge) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read.problem = "cannot be read: " + reason(errno);
            break;
        }
        if (n == 0) break;
        read.bytes.append(buffer, static_cast<std::size_t>(n));
        read.tooLarge = read.bytes.size() > maxBytes;
    }
    ::close(fd);
    if (read.tooLarge) {
        read.size = std::max<std::uintmax_t>(read.size, read.bytes.size());
        read.bytes.clear();
        read.problem =
            "is too large (" + std::to_string(read.size) + " bytes, at most " + std::to_string(maxBytes) + ")";
    }
    return read;
}

std::string shownText(const std::string& text, std::size_t maxCharacters) {
    std::string shown;
    std::size_t characters = 0;
    std::size_t roomForEllipsis = 0;  // where a cut leaves room for it
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = printableLength(text, at);
        std::string piece = text.substr(at, length);
        if (length == 0) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
            piece = escaped;
        }
        at += length > 0 ? length : 1;
        characters += length > 0 ? 1 : piece.size();
        if (characters > maxCharacters) return shown.substr(0, roomForEllipsis) + "\xE2\x80\xA6";  // …
        shown += piece;
        if (characters < maxCharacters) roomForEllipsis = shown.size();
    }
    return shown;
}

std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}
