/*
 * Recycles memory blocks through singly linked free lists, one per size class and thread. Allocate
 * pops a block of the class or asks the heap, and Free pushes onto the list of the thread it runs
 * on. Both derive the class from the size, so Free must be given the size that was allocated.
 */
#include "engine/detail/FramePool.h"

#include <array>
#include <new>
#include <utility>

namespace engine::detail {
namespace {

struct FreeFrame {
    // The link lies inside the freed block itself, so a waiting frame needs no extra memory.
    FreeFrame* next;
};

// Set once this thread's lists are gone: frames freed later (by objects destroyed after them as
// the thread ends) go straight back to the heap.
thread_local bool listsGone = false;

struct Lists {
    std::array<FreeFrame*, FramePool::Largest / FramePool::Granule> heads{};
    std::size_t held = 0;

    ~Lists() {
        for (FreeFrame*& head : heads)
            while (head != nullptr) ::operator delete(std::exchange(head, head->next));
        listsGone = true;
    }
};

Lists* ThisThread() {
    if (listsGone) return nullptr;
    thread_local Lists lists;
    return &lists;
}

// Rounds up to whole granules, counted from zero: 1 to 64 bytes give class 0, 65 gives 1 and 4096
// gives 63, the last list.
std::size_t ClassOf(std::size_t size) { return (size + FramePool::Granule - 1) / FramePool::Granule - 1; }

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    Lists* lists = size <= Largest ? ThisThread() : nullptr;
    if (lists == nullptr) return ::operator new(size);
    const std::size_t sizeClass = ClassOf(size);
    if (FreeFrame* frame = lists->heads[sizeClass]) {
        lists->heads[sizeClass] = frame->next;
        --lists->held;
        return frame;
    }
    // Takes the full size of the class, 128 bytes for a request of 100, so that the block fits
    // every later request of its class.
    return ::operator new((sizeClass + 1) * Granule);
}

void FramePool::Free(void* frame, std::size_t size) noexcept {
    Lists* lists = size <= Largest ? ThisThread() : nullptr;
    if (lists == nullptr) {
        ::operator delete(frame);
        return;
    }
    const std::size_t sizeClass = ClassOf(size);
    auto* freed = static_cast<FreeFrame*>(frame);
    freed->next = lists->heads[sizeClass];
    lists->heads[sizeClass] = freed;
    ++lists->held;
}

std::size_t FramePool::Held() {
    const Lists* lists = ThisThread();
    return lists ? lists->held : 0;
}

}  // namespace engine::detail
