#pragma once
// State shared by every task promise: which scope owns the frame, where it waits, who awaits it.
#include "engine/detail/HookList.h"

#include <coroutine>
#include <exception>

namespace engine {
class Scope;
class TaskBase;
}  // namespace engine

namespace engine::detail {

struct PromiseBase;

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

    // Destroys a suspended frame without resuming it; its owner sees it as cancelled and its awaiter
    // is resumed next frame with TaskCancelled.
    void Cancel();
    // Called at the final suspension point: leaves the scope and the frame queue.
    void Finish();

    std::coroutine_handle<> self;
    Scope* scope = nullptr;
    PromiseHook scopeHook{this};
    PromiseHook frameHook{this};
    std::coroutine_handle<> continuation;
    PromiseBase* awaiter = nullptr;  // the task promise behind `continuation`, when it is one
    TaskBase* owner = nullptr;       // null once the task object was dropped (adopted by the scope)
    std::exception_ptr exception;
    bool running = true;
    bool done = false;
};

}  // namespace engine::detail
