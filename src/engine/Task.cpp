#include "engine/Task.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scope.h"

namespace engine {
namespace {

void LogEscapedError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& escaped) {
        Log::Error("A task nobody awaited ended with an error: {}", escaped.what());
    } catch (...) {
        Log::Error("A task nobody awaited ended with an unknown error");
    }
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
    if (awaiter != nullptr) {
        // The awaiter learns of the cancellation next frame; if it belongs to the same closing
        // scope its own destruction takes it off the queue again.
        if (FrameLoop* loop = FrameLoop::Current()) loop->ScheduleNextFrame(*awaiter);
        awaiter = nullptr;
        continuation = nullptr;
    }
    scopeHook.Unlink();
    frameHook.Unlink();
    self.destroy();
}

std::coroutine_handle<> FinalAwaiter::Transfer(PromiseBase& promise) noexcept {
    promise.Finish();
    if (promise.owner == nullptr) {
        if (promise.exception) LogEscapedError(promise.exception);
        promise.self.destroy();
        return std::noop_coroutine();
    }
    if (promise.continuation) {
        std::coroutine_handle<> next = promise.continuation;
        if (promise.awaiter != nullptr) {
            promise.awaiter->running = true;
            // The awaiting task continues in its own scope.
            SetCurrentScope(promise.awaiter->scope);
        }
        promise.continuation = nullptr;
        promise.awaiter = nullptr;
        return next;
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
        if (promise.exception && !_observed) LogEscapedError(promise.exception);
        promise.self.destroy();
        return;
    }
    // Adopted: the frame stays in its scope and destroys itself when it ends.
    promise.owner = nullptr;
    promise.awaiter = nullptr;
    promise.continuation = nullptr;
}

void TaskBase::MoveFrom(TaskBase& other) noexcept {
    _promise = other._promise;
    _cancelled = other._cancelled;
    _observed = other._observed;
    _taken = other._taken;
    other._promise = nullptr;
    other._cancelled = false;
    if (_promise != nullptr) _promise->owner = this;
}

void TaskBase::ThrowIfCancelledOrEmpty() const {
    if (_cancelled) throw TaskCancelled();
    if (_promise == nullptr) throw TaskMisuse("an empty task was used");
}

}  // namespace engine
