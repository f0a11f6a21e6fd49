// The game's live heap, written to a file now and then when VORTBALL_HEAP_LOG names one: the
// soak judges growth by it. Resident memory is a poor judge under the sanitizers, whose allocator
// keeps freed chunks in a quarantine and in free lists by size; the live heap is what the game
// holds.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

class HeapLog {
public:
    // Opens the file VORTBALL_HEAP_LOG names; nothing is written without one.
    HeapLog();
    // Every few seconds of the game clock: "SECONDS BYTES" of the heap in use now. Without a file
    // it returns at once: it is called every frame.
    void sample();

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    double next_ = 0.0;
};

// The bytes the program's heap holds now: the sanitizer's count in a sanitizer build, glibc's
// otherwise.
std::size_t liveHeapBytes();
