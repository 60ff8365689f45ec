#include "engine/Task.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scope.h"

#include <utility>

namespace engine {
namespace {

void LogEscapedError(const std::exception_ptr& error) {
    CatchAndLog([&] { std::rethrow_exception(error); }, "A task nobody awaited ended with an error: {}");
}

}  // namespace

namespace detail {

PromiseBase::PromiseBase() : scope(Scope::Current()) {
    if (scope != nullptr) scope->_tasks.PushBack(scopeHook);
}

PromiseBase::~PromiseBase() = default;

void PromiseBase::Finish() {
    done = true;
    running = false;
    scopeHook.Unlink();
    frameHook.Unlink();
}

void PromiseBase::Cancel() {
    if (owner != nullptr) {
        owner->_promise = nullptr;
        owner->_cancelled = true;
        owner = nullptr;
    }
    AbandonWaiter("the awaited task was cancelled with its scope", true);
    scopeHook.Unlink();
    frameHook.Unlink();
    self.destroy();
}

void PromiseBase::AbandonWaiter(const char* why, bool ended) {
    AwaitLink* link = std::exchange(waiter, nullptr);
    if (link == nullptr) return;
    link->awaited = nullptr;
    link->cancelled = why;
    link->ended = ended;
    // The awaiter learns of it next frame; if it belongs to a scope that is closing as well, its
    // own destruction takes it off the queue again.
    if (FrameLoop* loop = FrameLoop::Current()) loop->ScheduleNextFrame(*link->awaiting);
}

std::coroutine_handle<> FinalAwaiter::Transfer(PromiseBase& promise) noexcept {
    promise.Finish();
    if (promise.owner == nullptr) {
        if (promise.exception) LogEscapedError(promise.exception);
        promise.self.destroy();
        return std::noop_coroutine();
    }
    if (AwaitLink* link = std::exchange(promise.waiter, nullptr)) {
        link->awaited = nullptr;
        link->awaiting->running = true;
        // The awaiting task continues in its own scope.
        SetCurrentScope(link->awaiting->scope);
        return link->continuation;
    }
    return std::noop_coroutine();
}

void ScheduleNextFrame(PromiseBase& promise) { FrameLoop::Instance().ScheduleNextFrame(promise); }

}  // namespace detail

void TaskBase::Release() {
    if (_promise == nullptr) return;
    detail::PromiseBase& promise = *_promise;
    _promise = nullptr;
    if (promise.done) {
        if (promise.exception && !promise.observed) LogEscapedError(promise.exception);
        promise.self.destroy();
        return;
    }
    // Adopted: the frame stays in its scope and destroys itself when it ends. Nobody can take its
    // result any more, so whoever awaits it is told so instead of waiting for ever.
    promise.owner = nullptr;
    promise.AbandonWaiter("the awaited task was dropped by its owner", false);
}

void TaskBase::CheckAwaitable(const detail::PromiseBase* promise) {
    if (promise == nullptr) throw TaskMisuse("an empty task was awaited");
    if (promise->waiter != nullptr) throw TaskMisuse("a task was awaited by two coroutines at once");
}

void TaskBase::MoveFrom(TaskBase& other) noexcept {
    _promise = other._promise;
    _cancelled = other._cancelled;
    other._promise = nullptr;
    other._cancelled = false;
    if (_promise != nullptr) _promise->owner = this;
}

void TaskBase::ThrowIfCancelledOrEmpty() const {
    if (_cancelled) throw TaskCancelled();
    if (_promise == nullptr) throw TaskMisuse("an empty task was used");
}

}  // namespace engine
