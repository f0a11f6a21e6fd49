// Token buckets.
#include "server/rate_limit.h"

#include <algorithm>

bool RateLimit::allow(const std::string& key, std::chrono::steady_clock::time_point now) {
    if (rate_ <= 0.0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        // Many keys at once (addresses of a crowd): the full buckets are forgotten first, which
        // costs nothing, since a forgotten key starts full again.
        if (buckets_.size() >= maxKeys_) {
            for (auto it = buckets_.begin(); it != buckets_.end();) {
                const double seconds = std::chrono::duration<double>(now - it->second.at).count();
                it = it->second.coins + seconds * rate_ >= rate_ ? buckets_.erase(it) : std::next(it);
            }
            if (buckets_.size() >= maxKeys_) return false;
        }
        found = buckets_.emplace(key, Bucket{rate_, now}).first;
    }
    Bucket& bucket = found->second;
    const double seconds = std::chrono::duration<double>(now - bucket.at).count();
    bucket.coins = std::min(rate_, bucket.coins + seconds * rate_);
    bucket.at = now;
    if (bucket.coins < 1.0) return false;
    bucket.coins -= 1.0;
    return true;
}
