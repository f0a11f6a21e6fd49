// Which texture is bound on which texture unit during one scene pass: a least-recently-used map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

class TextureUnitCache {
public:
    explicit TextureUnitCache(std::size_t capacity);

    bool contains(std::uint32_t name) const;
    // For a present name: makes it the most recently used and returns its unit (-1 if absent).
    std::int32_t use(std::uint32_t name);
    // Adds (name, unit) as the most recently used, evicting the least recently used when full;
    // a present name changes nothing.
    void insert(std::uint32_t name, std::int32_t unit);
    std::size_t size() const { return recency_.size(); }
    std::size_t capacity() const { return capacity_; }
    // The unit of the least recently used entry (-1 when empty).
    std::int32_t leastRecentUnit() const;

private:
    using Entry = std::pair<std::uint32_t, std::int32_t>;
    std::size_t capacity_;
    std::list<Entry> recency_;  // most recent first
    std::unordered_map<std::uint32_t, std::list<Entry>::iterator> byName_;
};

// The unit a texture gets in the scene pass; `bind` tells whether it must be bound there.
struct UnitAssignment {
    std::int32_t unit = 0;
    bool bind = false;
};

// A cached texture keeps its unit; a new one takes the next free unit, or the least recently
// used one when all are taken, and enters the cache.
UnitAssignment assignTextureUnit(TextureUnitCache& cache, std::uint32_t name);
