#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/FramePool.h"
#include "engine/core/Random.h"

namespace torvane {
namespace {

struct Block {
    unsigned char* p;
    std::size_t size;
    unsigned char mark;
};

bool Intact(const Block& b) {
    for (std::size_t i = 0; i < b.size; ++i)
        if (b.p[i] != b.mark) return false;
    return true;
}

// Blocks of every size, small and past the largest kept one, live at once
// and recycled in a shuffled order: none may overlap another or be short.
TEST(FramePool, LiveBlocksNeverShareBytesThroughRoundsOfReuse) {
    Random r(5);
    std::vector<Block> live;
    unsigned char mark = 1;
    auto take = [&](std::size_t size) {
        auto* p = static_cast<unsigned char*>(FramePool::Allocate(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
        std::memset(p, mark, size);
        live.push_back({p, size, mark});
        mark = static_cast<unsigned char>(mark % 250 + 1);
    };
    for (int round = 0; round < 4; ++round) {
        for (std::size_t size : {1, 8, 63, 64, 65, 127, 128, 500, 1000, 2047, 2048, 2049, 5000})
            for (int copies = 0; copies < 40; ++copies) take(size);
        r.Shuffle(live);
        for (const Block& b : live)
            ASSERT_TRUE(Intact(b)) << "a block of " << b.size << " bytes was overwritten";
        // Half go back; the next round takes their places.
        for (std::size_t i = live.size() / 2; i < live.size(); ++i) FramePool::Free(live[i].p, live[i].size);
        live.resize(live.size() / 2);
    }
    for (const Block& b : live) {
        EXPECT_TRUE(Intact(b));
        FramePool::Free(b.p, b.size);
    }
}

}  // namespace
}  // namespace torvane
