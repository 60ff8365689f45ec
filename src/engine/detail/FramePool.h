#pragma once
// Where the frames of tasks live. A frame that ends goes back to a free list of its size class and
// the next task of that size takes it again, so that a steady flow of tasks (a render for every
// snapshot, a tween for every moving tile) allocates nothing once its frames exist. The lists
// belong to the thread that frees the frames; frames above Largest go to the heap directly.
#include <cstddef>

namespace engine::detail {

class FramePool {
public:
    static constexpr std::size_t Granule = 64;
    static constexpr std::size_t Largest = 4096;

    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;
    // Frames waiting in this thread's lists.
    static std::size_t Held();
};

}  // namespace engine::detail
