// The game's sounds by name: which file each one is read from and whether it plays as a loop.
#pragma once

#include <array>
#include <cstddef>

enum class SoundId {
    Kick,
    Catch,
    Thud,   // a bounce off a wall
    Clank,  // a bounce off a windmill
    Horn,
    Cheer,
    Rocket,  // a firework's rising whistle
    Bang,
    Crackle,
    Wind,
    Whoosh,
    Beep,
    FinalWhistle,
    Murmur,
};

inline constexpr std::size_t soundCount = 14;

struct SoundFile {
    SoundId id;
    const char* path;  // relative to the data folder
    bool loop;
};

// Every sound, in SoundId order.
const std::array<SoundFile, soundCount>& soundFiles();

inline std::size_t soundIndex(SoundId id) {
    return static_cast<std::size_t>(id);
}
