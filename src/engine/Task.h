#pragma once
// engine::Task<T>: a move-only, eagerly started coroutine owning its frame. `co_await task` yields
// its value or re-raises its error. A task object dropped before the work ended hands the frame to
// the scope it was started in, which owns it until it ends or the scope closes; an error escaping
// such a task is logged. The loop's only suspension point is NextFrame (engine/NextFrame.h).
#include "engine/TaskErrors.h"
#include "engine/detail/PromiseBase.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T>
class Task;

// The part of a task object the machinery needs without knowing T.
class TaskBase {
public:
    bool IsValid() const { return _promise != nullptr || _cancelled; }
    // Ended: completed with a value, with an error, or cancelled with its scope.
    bool IsDone() const { return _cancelled || (_promise != nullptr && _promise->done); }
    bool IsCancelled() const { return _cancelled; }
    bool IsFaulted() const { return _promise != nullptr && _promise->done && _promise->exception; }

protected:
    TaskBase() = default;
    explicit TaskBase(detail::PromiseBase& promise) : _promise(&promise) { promise.owner = this; }
    TaskBase(TaskBase&& other) noexcept { MoveFrom(other); }
    TaskBase& operator=(TaskBase&& other) noexcept {
        if (this != &other) {
            Release();
            MoveFrom(other);
        }
        return *this;
    }
    ~TaskBase() { Release(); }

    detail::PromiseBase& Promise() const { return *_promise; }
    // Drops the frame: destroyed when ended (an unobserved error is logged), else adopted.
    void Release();
    void MoveFrom(TaskBase& other) noexcept;
    void ThrowIfCancelledOrEmpty() const;

    // Refuses to suspend on a promise that is missing or already awaited.
    static void CheckAwaitable(const detail::PromiseBase* promise);

    detail::PromiseBase* _promise = nullptr;
    bool _cancelled = false;

    friend struct detail::PromiseBase;

    // What `co_await` keeps in the awaiting frame: the promise, never the task object.
    struct AwaiterBase : detail::AwaitLink {
        AwaiterBase(detail::PromiseBase* awaitedPromise, bool cancelledBefore)
            : promise(awaitedPromise), cancelledBefore(cancelledBefore) {}
        template <typename P>
        void await_suspend(std::coroutine_handle<P> awaiting) {
            static_assert(std::is_base_of_v<detail::PromiseBase, P>, "a Task is awaited by engine::Task only");
            Suspend(awaiting, awaiting.promise(), *promise);
        }
        detail::PromiseBase* promise;
        bool cancelledBefore;
    };

public:
    // Awaits the end of the task (value, error or cancellation) without taking its result; a task
    // dropped by its owner meanwhile raises TaskCancelled.
    struct EndedAwaiter : AwaiterBase {
        using AwaiterBase::AwaiterBase;
        bool await_ready() const {
            if (cancelledBefore) return true;
            CheckAwaitable(promise);
            return promise->done;
        }
        void await_resume() const {
            if (cancelled != nullptr && !ended) throw TaskCancelled(cancelled);
        }
    };
    EndedAwaiter Ended() { return EndedAwaiter(_promise, _cancelled); }
};

namespace detail {

// Hands control straight to the awaiting coroutine, or destroys an adopted frame.
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept {
        return Transfer(handle.promise());
    }
    static std::coroutine_handle<> Transfer(PromiseBase& promise) noexcept;
    void await_resume() const noexcept {}
};

template <typename T>
struct TaskPromise;

template <typename T>
struct TaskPromiseResult : PromiseBase {
    std::optional<T> value;
    template <typename U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
};

template <>
struct TaskPromiseResult<void> : PromiseBase {
    void return_void() {}
};

template <typename T>
struct TaskPromise : TaskPromiseResult<T> {
    Task<T> get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { this->exception = std::current_exception(); }
};

}  // namespace detail

template <typename T = void>
class [[nodiscard("co_await the task, or start it without waiting with engine::Spawn")]] Task : public TaskBase {
public:
    using promise_type = detail::TaskPromise<T>;

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;

    // The value of an ended task, or its error raised again. Reading before the end is misuse.
    decltype(auto) Get() {
        ThrowIfCancelledOrEmpty();
        if (!TypedPromise().done) throw TaskMisuse("the task's result was read before the task ended");
        return TakeResult(TypedPromise());
    }

    auto operator co_await() & noexcept { return Awaiter(_promise, _cancelled); }
    auto operator co_await() && noexcept { return Awaiter(_promise, _cancelled); }

private:
    friend struct detail::TaskPromise<T>;
    explicit Task(promise_type& promise) : TaskBase(promise) {}

    promise_type& TypedPromise() const { return static_cast<promise_type&>(*_promise); }

    static decltype(auto) TakeResult(promise_type& promise) {
        promise.observed = true;
        if (promise.exception) std::rethrow_exception(promise.exception);
        if constexpr (!std::is_void_v<T>) {
            if (promise.taken) throw TaskMisuse("the task's value was already taken");
            promise.taken = true;
            return T(std::move(*promise.value));
        }
    }

    struct Awaiter : AwaiterBase {
        using AwaiterBase::AwaiterBase;
        bool await_ready() const {
            if (cancelledBefore) return true;
            CheckAwaitable(promise);
            return promise->done;
        }
        decltype(auto) await_resume() {
            if (cancelledBefore) throw TaskCancelled();
            // Abandoned: the promise may be gone already.
            if (cancelled != nullptr) throw TaskCancelled(cancelled);
            return TakeResult(static_cast<promise_type&>(*promise));
        }
    };
};

// Starts without waiting: the task goes on by itself in the scope it started in (the scope current
// when it was called), which owns it until it ends or closes; an error that escapes it is logged.
// The one spelling for work nobody awaits: Task is [[nodiscard]], so a forgotten co_await (a tween
// that should have held the sequence back) does not compile. To tie the work to a component,
// start it with the component's lifetime current: `Scope::Use use(Lifetime()); Spawn(Work());`.
template <typename T>
void Spawn(Task<T> task) {
    (void)task;  // dropped here: adopted by its scope when still running
}

template <typename T>
Task<T> detail::TaskPromise<T>::get_return_object() {
    this->self = std::coroutine_handle<TaskPromise>::from_promise(*this);
    return Task<T>(*this);
}

}  // namespace engine
