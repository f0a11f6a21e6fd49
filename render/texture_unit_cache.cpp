// The texture-unit cache of the scene pass.
#include "render/texture_unit_cache.h"

// The list keeps the order of use and the map points into it; list iterators survive a splice, so
// use() reorders without touching the map.
TextureUnitCache::TextureUnitCache(std::size_t capacity) : capacity_(capacity) {}

bool TextureUnitCache::contains(std::uint32_t name) const {
    return byName_.count(name) != 0;
}

std::int32_t TextureUnitCache::use(std::uint32_t name) {
    auto found = byName_.find(name);
    if (found == byName_.end()) return -1;
    recency_.splice(recency_.begin(), recency_, found->second);
    return found->second->second;
}

void TextureUnitCache::insert(std::uint32_t name, std::int32_t unit) {
    if (capacity_ == 0 || contains(name)) return;
    if (recency_.size() == capacity_) {
        // The name is read from the list entry, so the map's entry goes first.
        byName_.erase(recency_.back().first);
        recency_.pop_back();
    }
    recency_.emplace_front(name, unit);
    byName_[name] = recency_.begin();
}

std::int32_t TextureUnitCache::leastRecentUnit() const {
    return recency_.empty() ? -1 : recency_.back().second;
}

UnitAssignment assignTextureUnit(TextureUnitCache& cache, std::uint32_t name) {
    if (cache.contains(name)) return {cache.use(name), false};
    const bool full = cache.size() >= cache.capacity();
    // Units are handed out as 0, 1, 2 while the cache fills, so size() is the next free one. The
    // evicted unit must be read before insert drops its entry.
    const std::int32_t unit = full ? cache.leastRecentUnit() : static_cast<std::int32_t>(cache.size());
    cache.insert(name, unit);
    return {unit, true};
}
