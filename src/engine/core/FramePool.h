#pragma once
// Recycles the small blocks that timed sequences are made of (coroutine frames
// and the scheduler's tasks): hundreds start and end every game, and a block
// taken from a list of freed ones of its size costs a fraction of the heap's
// round trip. One pool per thread, so no locks; a block may be given back on
// another thread than the one it came from. Each size keeps at most a few
// hundred blocks, so the pool never holds more than the busiest moment needed.
// Under AddressSanitizer the heap is used directly, so a frame used after its
// end is still reported.
#include <cstddef>

namespace torvane::FramePool {

// A block of at least `size` bytes, aligned for any type.
void* Allocate(std::size_t size);
// Gives back a block from Allocate, with the size it was asked for.
void Free(void* block, std::size_t size) noexcept;

// An allocator over the pool, for allocate_shared.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}  // NOLINT: converting on purpose
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace torvane::FramePool
