// The game's side of the world's board: HTTP requests to a board server with libcurl, each with
// a time limit and a limit on what it reads, https:// required for any host but this machine's.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

struct BoardAnswer {
    // Why there was no answer, as far as the player can act on it.
    enum class Failure {
        None,          // an answer (any status)
        Address,       // not an address the game may use
        NoNetwork,     // the board's name could not be looked up, or its network not reached
        NotAnswering,  // nothing listens at the board's address: it is down
        TimedOut,      // no whole answer within the time limit
        TooLarge,      // an answer past the size limit
        Other,
    };
    int status = 0;       // the HTTP status; 0 when there was no answer
    std::string body;     // at most the limit
    std::string problem;  // why there was no answer ("could not connect to ...")
    Failure failure = Failure::None;
};

class BoardClient {
public:
    // The board's address: "http://127.0.0.1:7780", "https://board.example.org".
    explicit BoardClient(std::string url, double timeoutSeconds = 20.0, std::size_t maxBytes = 1 << 20);

    // What is wrong with the address (not http or https, or http to another machine); empty when
    // it can be used.
    std::string addressProblem() const;

    BoardAnswer get(const std::string& path, const std::string& token = "") const;
    BoardAnswer post(const std::string& path, const std::string& body, const std::string& contentType,
                     const std::string& token = "") const;

    // A request in flight ends at once when the flag is set (the game is closing).
    void stopWhen(const std::atomic<bool>* stop) { stop_ = stop; }
    // The board's address as boardUrl gives it.
    const std::string& url() const { return url_; }

private:
    BoardAnswer request(const std::string& path, const std::string* body, const std::string& contentType,
                        const std::string& token) const;

    std::string url_;
    double timeoutSeconds_;
    std::size_t maxBytes_;
    const std::atomic<bool>* stop_ = nullptr;
};

// A board's address in the one form the game keeps and compares it in: without the slashes
// after it ("http://127.0.0.1:7780/" and "http://127.0.0.1:7780" are one board).
std::string boardUrl(std::string url);

// A piece of a path as a URL may hold it ("Ann Lee" -> "Ann%20Lee").
std::string urlEscaped(const std::string& text);

// Whether the address names this machine (the loopback), where plain http may be used.
bool loopbackAddress(const std::string& url);
