#pragma once
// The C library's allocator, set for a game that makes and drops bitmaps a
// frame buffer large: by default glibc raises its threshold for mapping a
// block of its own after the first large one is freed, and from then on keeps
// every large bitmap it ever held in its heap. Called by the frame loop.
namespace torvane::memory {

// Large blocks get pages of their own, handed back to the system when freed.
void TuneAllocator();
// Hands the free pages inside the heap back to the system (after a scene
// change, or before the loop sleeps): the resident size follows what is used.
void GiveBackFreeMemory();

}  // namespace torvane::memory
