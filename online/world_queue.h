// Ranked games waiting for the world's board: each a file of its own in a queue folder, written
// whole before the game is sent, sent again at the next start or when the board answers again,
// in the order they were played, and gone once the board has answered for it. Two games running
// at once share the folder: a game being sent is locked by the one sending it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// $XDG_DATA_HOME/vortball/world-queue
std::string worldQueueFolder();

struct QueuedGame {
    std::string url;  // the board it was played for
    std::int64_t run = 0;
    int score = 0;
    std::string state;   // the end state's hash, 16 hexadecimal digits
    std::string replay;  // the replay's bytes
};

// The file's bytes, and a game read back from them (none when they are not a queued game's).
std::string encodeQueuedGame(const QueuedGame& game);
std::optional<QueuedGame> decodeQueuedGame(const std::string& bytes);

// Adds the game to the folder under a name that sorts after the games queued before it; returns
// its path, or why it could not be written (then the game is not queued).
struct Queued {
    std::string path;
    std::string failure;
};
Queued queueGame(const std::string& folder, const QueuedGame& game, std::int64_t nowMs);

// The queued games' paths, the oldest first.
std::vector<std::string> queuedGames(const std::string& folder);

// A queued game claimed for sending: no other game sends it while the claim is held. Sent (the
// board has it, or refused it for good) removes it; a refused one is kept aside, never lost.
class QueueClaim {
public:
    ~QueueClaim();
    QueueClaim(const QueueClaim&) = delete;
    QueueClaim& operator=(const QueueClaim&) = delete;

    // The claim, or none when another game holds it or it is gone (sent meanwhile). A damaged
    // file is kept aside (".damaged") and not claimed; problem then says so.
    static std::unique_ptr<QueueClaim> take(const std::string& path, std::string& problem);

    const QueuedGame& game() const { return game_; }
    const std::string& path() const { return path_; }
    // The board has the game: it leaves the queue.
    void sent();
    // The board will never take it: kept aside as "<name>.refused" with the reason beside it.
    void keepAside(const std::string& reason);

private:
    QueueClaim(std::string path, int descriptor, QueuedGame game);
    std::string path_;
    int descriptor_;
    QueuedGame game_;
};
