// Collects what the game writes to a console stream while it lives, for checking exact texts.
#pragma once

#include <ostream>
#include <sstream>
#include <string>

class CapturedStream {
public:
    explicit CapturedStream(std::ostream& stream) : stream_(stream), previous_(stream.rdbuf(buffer_.rdbuf())) {}
    ~CapturedStream() { stream_.rdbuf(previous_); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;
    std::string text() const { return buffer_.str(); }

private:
    std::ostream& stream_;
    std::stringstream buffer_;
    std::streambuf* previous_;
};
