// Requests a second per key (a token, an address): a bucket that holds a second's worth and
// refills at the rate; a request finds a coin or is refused. Bounded in the keys it remembers.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
public:
    // perSecond 0: no limit.
    explicit RateLimit(double perSecond, std::size_t maxKeys = 100000) : rate_(perSecond), maxKeys_(maxKeys) {}
    // Whether a request of this key may go on now.
    bool allow(const std::string& key, std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

private:
    struct Bucket {
        double coins = 0.0;
        std::chrono::steady_clock::time_point at;
    };
    double rate_;
    std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};
