#include "engine/detail/FramePool.h"

#include <gtest/gtest.h>

#include <thread>

using engine::detail::FramePool;

TEST(FramePool, AFreedFrameServesTheNextFrameOfItsSizeClassAndLargeOnesGoToTheHeap) {
    const std::size_t before = FramePool::Held();
    void* first = FramePool::Allocate(200);
    void* other = FramePool::Allocate(200);
    EXPECT_NE(first, other);
    FramePool::Free(first, 200);
    EXPECT_EQ(FramePool::Held(), before + 1);
    // Same class (193 to 256 bytes): the freed frame again; another class: not that one.
    void* bigger = FramePool::Allocate(300);
    EXPECT_NE(bigger, first);
    void* again = FramePool::Allocate(250);
    EXPECT_EQ(again, first);
    EXPECT_EQ(FramePool::Held(), before);

    void* large = FramePool::Allocate(FramePool::Largest + 1);
    FramePool::Free(large, FramePool::Largest + 1);
    EXPECT_EQ(FramePool::Held(), before);

    // A frame freed on another thread goes to that thread's lists, which end with it.
    std::thread([again] {
        FramePool::Free(again, 250);
        EXPECT_EQ(FramePool::Held(), 1u);
    }).join();
    FramePool::Free(other, 200);
    FramePool::Free(bigger, 300);
}
