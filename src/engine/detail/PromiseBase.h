#pragma once
// State shared by every task promise: which scope owns the frame, where it waits, who awaits it.
#include "engine/detail/FramePool.h"
#include "engine/detail/HookList.h"

#include <cstddef>

#include <coroutine>
#include <exception>

namespace engine {
class Scope;
class TaskBase;
}  // namespace engine

namespace engine::detail {

struct PromiseBase;
struct AwaitLink;

struct PromiseHook : ListHook {
    explicit PromiseHook(PromiseBase* owner) : promise(owner) {}
    PromiseBase* promise;
};

struct PromiseBase {
    // Registers the new frame with the current scope (Scope::Current()).
    PromiseBase();
    ~PromiseBase();
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;

#if !defined(__SANITIZE_ADDRESS__)
    // Frames are recycled (FramePool). Not under AddressSanitizer: there every frame is its own
    // allocation, so that a frame resumed after it was destroyed is caught.
    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FramePool::Free(frame, size); }
#endif

    // Destroys a suspended frame without resuming it; its owner sees it as cancelled and its awaiter
    // is resumed next frame with TaskCancelled.
    void Cancel();
    // Lets go of the awaiter, which is resumed next frame with TaskCancelled(why).
    void AbandonWaiter(const char* why, bool ended);
    // Called at the final suspension point: leaves the scope and the frame queue.
    void Finish();

    std::coroutine_handle<> self;
    Scope* scope = nullptr;
    PromiseHook scopeHook{this};
    PromiseHook frameHook{this};
    AwaitLink* waiter = nullptr;  // the coroutine suspended on this task, if one is
    TaskBase* owner = nullptr;    // null once the task object was dropped (adopted by the scope)
    std::exception_ptr exception;
    bool running = true;
    bool done = false;
    bool observed = false;  // the result or error was read
    bool taken = false;     // the value was moved out
};

// The awaiting side of `co_await task`, kept in the awaiting coroutine's frame while it is
// suspended. It names the awaited promise (not the task object, which may move), and lets go of
// it when the awaiting frame is destroyed first, so the awaited task never resumes freed memory.
struct AwaitLink {
    AwaitLink() = default;
    AwaitLink(const AwaitLink&) = delete;
    AwaitLink& operator=(const AwaitLink&) = delete;
    ~AwaitLink() {
        if (awaited != nullptr) awaited->waiter = nullptr;
    }

    void Suspend(std::coroutine_handle<> handle, PromiseBase& awaitingPromise, PromiseBase& awaitedPromise) {
        continuation = handle;
        awaiting = &awaitingPromise;
        awaiting->running = false;
        awaited = &awaitedPromise;
        awaited->waiter = this;
    }

    PromiseBase* awaited = nullptr;  // while suspended on it
    PromiseBase* awaiting = nullptr;
    std::coroutine_handle<> continuation;
    const char* cancelled = nullptr;  // why the awaited task can no longer hand over its result
    bool ended = false;               // whether it ended all the same (cancelled with its scope)
};

}  // namespace engine::detail
