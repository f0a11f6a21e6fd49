// The player's files: XDG folders, safe writes, damaged files kept aside.
#include "files/user_files.h"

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

}  // namespace

std::string dataHome() {
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string configHome() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string makeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return error.message();
    if (!std::filesystem::is_directory(path, error)) return "not a folder";
    return "";
}

std::string writeFileAtomically(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return reason(errno);
    // Written in full and on the disk before it takes the name: a crash leaves the old file.
    std::string failure;
    if (!writeAll(fd, bytes)) failure = reason(errno ? errno : EIO);
    if (failure.empty() && fchmod(fd, 0644) != 0) failure = reason(errno);
    if (failure.empty() && fsync(fd) != 0) failure = reason(errno);
    if (::close(fd) != 0 && failure.empty()) failure = reason(errno);
    if (failure.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) failure = reason(errno);
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return failure;
    }
    // The rename itself is made durable with the folder.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        ::close(folderFd);
    }
    return "";
}

std::string keepDamagedAside(const std::string& path) {
    std::string aside = path + ".damaged";
    std::error_code error;
    for (int n = 2; std::filesystem::exists(aside, error) || error; ++n) {
        if (n > 1000) return "";
        aside = path + ".damaged-" + std::to_string(n);
    }
    // link + unlink rather than rename: it fails instead of replacing a file that appeared meanwhile.
    if (::link(path.c_str(), aside.c_str()) != 0) return "";
    ::unlink(path.c_str());
    return aside;
}
