/*
 * Recycles memory blocks through per-thread free lists, one for each 64-byte size step, so
 * repeated allocations of like size skip the heap. Free stores a block for a later Allocate on the
 * same thread. Under AddressSanitizer each call goes to the heap, so the tool sees every block's
 * real lifetime.
 */
#include "engine/core/FramePool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TORVANE_FRAME_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVANE_FRAME_POOL_OFF 1
#endif
#endif

namespace torvane::FramePool {

#ifdef TORVANE_FRAME_POOL_OFF

void* Allocate(std::size_t size) {
    return ::operator new(size);
}
void Free(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

#else

namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // blocks up to 2 KiB; larger ones go to the heap
constexpr int kKeptPerClass = 256;

// The link lives inside the freed block itself, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    FreeBlock* head[kClasses] = {};
    int count[kClasses] = {};
    bool gone = false;  // a block freed after the thread's end goes to the heap
    ~Lists() {
        gone = true;
        for (FreeBlock* h : head)
            while (h) {
                FreeBlock* next = h->next;
                ::operator delete(h);
                h = next;
            }
    }
};

thread_local Lists lists;

// Class c holds blocks of (c + 1) * kGrain bytes.
std::size_t ClassOf(std::size_t size) {
    // Sizes 1 to 64 give class 0, 65 gives 1 and 2048 gives 31.
    return size == 0 ? 0 : (size - 1) / kGrain;
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses || lists.gone) return ::operator new(size);
    if (FreeBlock* b = lists.head[c]) {
        lists.head[c] = b->next;
        --lists.count[c];
        return b;
    }
    // Rounded up, as the block may later serve any size in its class.
    return ::operator new((c + 1) * kGrain);
}

// The size must match the one passed to Allocate, because it alone picks the list.
void Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses || lists.gone || lists.count[c] >= kKeptPerClass) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = lists.head[c];
    lists.head[c] = b;
    ++lists.count[c];
}

#endif

}  // namespace torvane::FramePool
