// The live heap's log.
#include "app/heap_log.h"

#include "core/clock.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime has it; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

HeapLog::HeapLog() : file_(nullptr, &std::fclose) {
    const char* path = std::getenv("VORTBALL_HEAP_LOG");
    if (path && *path) file_.reset(std::fopen(path, "a"));
}

void HeapLog::sample() {
    if (!file_) return;
    const double now = GameClock::now();
    if (now < next_) return;
    next_ = now + 5.0;
    std::fprintf(file_.get(), "%.1f %zu\n", now, liveHeapBytes());
    std::fflush(file_.get());
}

std::size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}
