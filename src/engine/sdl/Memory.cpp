#include "engine/sdl/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace torvane::memory {

void TuneAllocator() {
#if defined(__GLIBC__)
    // A card at 1080p is under this; a picture the size of the window is far over.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void GiveBackFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace torvane::memory
