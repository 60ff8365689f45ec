#pragma once
// engine::Signal: a one-shot event a task can wait for. `co_await signal.Wait()` suspends until
// Set(); a signal already set lets the waiter through at once. Waiters are resumed by the frame
// loop (in step 3 of the frame Set was called in, or of the next one when that step is over), each
// in its own scope, never inside Set. A waiter whose frame is destroyed (its scope closed) simply
// stops waiting; a signal destroyed before it was set resumes its waiters with TaskCancelled.
// Main thread only: a completion on another thread posts its Set to the loop. Share it through a
// shared_ptr when the one who sets it may outlive the one who waits.
#include "engine/detail/HookList.h"
#include "engine/detail/PromiseBase.h"

#include <coroutine>
#include <type_traits>

namespace engine {

class Signal {
    struct Waiter;

public:
    Signal() = default;
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Sets the signal and hands every waiter to the frame loop; later calls do nothing.
    void Set();
    bool IsSet() const { return _set; }

    // The awaitable; awaiting it needs a frame loop on this thread (TaskMisuse otherwise).
    Waiter Wait() { return Waiter(*this); }

private:
    struct Waiter : detail::ListHook {
        explicit Waiter(Signal& signal) : signal(&signal) {}
        bool await_ready() const noexcept { return signal == nullptr || signal->_set; }
        template <typename P>
        void await_suspend(std::coroutine_handle<P> handle) {
            static_assert(std::is_base_of_v<detail::PromiseBase, P>, "a Signal is awaited by engine::Task only");
            Suspend(handle.promise());
        }
        // Raises TaskCancelled when the signal was destroyed unset.
        void await_resume() const;

        void Suspend(detail::PromiseBase& promise);

        Signal* signal;
        detail::PromiseBase* waiting = nullptr;
    };

    void Release(bool cancelled);

    detail::HookList _waiters;
    bool _set = false;
};

}  // namespace engine
