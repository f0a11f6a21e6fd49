// The queue folder of ranked games.
#include "online/world_queue.h"

#include "files/user_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

// Keeps each unsent game as one file with a text header in a folder, and hands those files out one
// at a time for sending. queueGame encodes a game and writes it, queuedGames lists the paths, and
// QueueClaim::take locks one file, decodes it and returns an object that owns the lock. The holder
// then calls sent or keepAside while the lock is still held. If it calls neither, the file stays
// under its name and can be claimed again.
constexpr const char* magic = "vortball queued game 1";
constexpr const char* suffix = ".vbqueued";
// The largest replay a board takes, and room for the lines before it.
constexpr std::size_t maxQueuedBytes = 162 * 1024 + 4096;

}  // namespace

std::string worldQueueFolder() {
    return gameDataFolder() + "/world-queue";
}

std::string encodeQueuedGame(const QueuedGame& game) {
    std::ostringstream out;
    // The replay goes last with its byte count before it, because its bytes may contain line
    // breaks and cannot be read back line by line.
    out << magic << '\n'
        << game.url << '\n'
        << game.run << '\n'
        << game.score << '\n'
        << game.state << '\n'
        << game.replay.size() << '\n'
        << game.replay;
    return out.str();
}

std::optional<QueuedGame> decodeQueuedGame(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string line;
    QueuedGame game;
    std::size_t size = 0;
    if (!std::getline(in, line) || line != magic) return std::nullopt;
    if (!std::getline(in, game.url) || game.url.empty()) return std::nullopt;
    // Extraction stops in front of the line break after the score. The ignore below drops that
    // break, without which getline would read an empty state.
    if (!(in >> game.run >> game.score) || game.run <= 0) return std::nullopt;
    in.ignore(1);
    if (!std::getline(in, game.state) || game.state.size() != 16) return std::nullopt;
    if (!(in >> size)) return std::nullopt;
    in.ignore(1);
    const auto start = static_cast<std::size_t>(in.tellg());
    // The replay must fill the rest of the file exactly: with start 70 and size 500 the file has
    // to be 570 bytes, so a cut or lengthened file is rejected. A failed tellg gives -1, which the
    // fail check catches before the cast value matters.
    if (in.fail() || start > bytes.size() || bytes.size() - start != size || size == 0) return std::nullopt;
    game.replay = bytes.substr(start);
    return game;
}

Queued queueGame(const std::string& folder, const QueuedGame& game, std::int64_t nowMs) {
    const std::string failure = makeFolders(folder);
    if (!failure.empty()) return {folder, failure};
    // Milliseconds of 13 digits sort as the games were played until the year 2286.
    char stem[64];
    // Zero padding makes text order equal time order. Time 1700000000000 and run 42 give
    // "1700000000000-42.vbqueued" for n = 1 and "1700000000000-42-2.vbqueued" for n = 2.
    std::snprintf(stem, sizeof stem, "%013" PRId64 "-%" PRId64, nowMs, game.run);
    const NewFile written = writeNewFile(
        folder, [&](int n) { return std::string(stem) + (n == 1 ? "" : "-" + std::to_string(n)) + suffix; },
        encodeQueuedGame(game));
    return {written.path, written.failure};
}

std::vector<std::string> queuedGames(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    // With the error code overload, a folder that does not exist yet gives an empty list instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > std::char_traits<char>::length(suffix) &&
            name.compare(name.size() - std::char_traits<char>::length(suffix), std::string::npos, suffix) == 0) {
            paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Takes over a descriptor that take has already locked; from here on the destructor closes it.
QueueClaim::QueueClaim(std::string path, int descriptor, QueuedGame game)
    : path_(std::move(path)), descriptor_(descriptor), game_(std::move(game)) {}

QueueClaim::~QueueClaim() {
    ::close(descriptor_);  // lets go of the lock
}

std::unique_ptr<QueueClaim> QueueClaim::take(const std::string& path, std::string& problem) {
    // Cleared first, so a null result with problem still empty means the file could not be opened,
    // locked or matched to its path, not that it was damaged.
    problem.clear();
    // A lock from flock belongs to the open file, so a child process inheriting the descriptor
    // would prolong it; O_CLOEXEC prevents that across exec. O_NOFOLLOW refuses a symbolic link as
    // the last path component, and O_NONBLOCK keeps the open from waiting on a pipe.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) return nullptr;  // gone: another game sent it
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;  // another game is sending it
    }
    // Sent and removed by another game between the listing and the lock: the file held is not
    // the one at the path any more.
    struct stat held {};
    struct stat named {};
    if (::fstat(descriptor, &held) != 0 || ::stat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
        ::close(descriptor);
        return nullptr;
    }
    const FileRead read = readFileWithin(path, maxQueuedBytes);
    std::optional<QueuedGame> game = read.problem.empty() ? decodeQueuedGame(read.bytes) : std::nullopt;
    if (!game) {
        // Moved before the descriptor is closed, so the lock still covers the file while its name
        // changes.
        const std::string aside = keepDamagedAside(path);
        problem = "a queued game was damaged" + (aside.empty() ? std::string() : ", kept as " + aside);
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<QueueClaim>(new QueueClaim(path, descriptor, std::move(*game)));
}

// Unlinks before the lock goes, so a process that opened the file earlier and locks it afterwards
// fails the path check in take.
void QueueClaim::sent() {
    ::unlink(path_.c_str());
}

void QueueClaim::keepAside(const std::string& reason) {
    // The new name no longer ends in the queue's suffix, so queuedGames passes over it. The reason
    // file takes its name from the moved file, and is not written when moveAside returns an empty
    // path.
    const std::string aside = moveAside(
        path_, [&](int n) { return path_ + ".refused" + (n == 1 ? std::string() : "-" + std::to_string(n)); });
    if (!aside.empty()) writeFileAtomically(aside + ".why", reason + "\n");
}
