// A new game's seed.
#include "game/random.h"

#include <chrono>

#include <unistd.h>

std::uint64_t freshSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    // The process id goes in from bit 40 up, so processes starting at the same instant still get
    // different seeds.
    return nanoseconds ^ (static_cast<std::uint64_t>(getpid()) << 40);
}
