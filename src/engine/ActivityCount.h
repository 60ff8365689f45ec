#pragma once
// engine::ActivityCount: how many pieces of work of one owner run now, and a wait for the moment
// none does. Each piece holds a Guard for as long as it runs, so work that ends, fails or is
// destroyed with its scope lets go by itself. `co_await count.Idle()` passes at once while nothing
// runs and otherwise resumes on a Signal set when the last guard goes (resumed by the frame loop,
// as Signal says), never by looking at a flag each frame. Guards share the count's state, so a
// guard may outlive the count that made it. Main thread only.
#include "engine/Signal.h"
#include "engine/Task.h"

#include <memory>
#include <utility>

namespace engine {

class ActivityCount {
    struct State {
        int running = 0;
        // Set when `running` falls to 0; a fresh one is made when work starts again.
        std::shared_ptr<Signal> idle = std::make_shared<Signal>();
    };

public:
    class Guard {
    public:
        Guard() = default;
        ~Guard() { Release(); }
        Guard(Guard&& other) noexcept : _state(std::move(other._state)) {}
        Guard& operator=(Guard&& other) noexcept {
            if (this != &other) {
                Release();
                _state = std::move(other._state);
            }
            return *this;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        // Ends this piece of work before the guard goes; idempotent.
        void Release() {
            if (!_state) return;
            const std::shared_ptr<State> state = std::move(_state);
            if (--state->running == 0) state->idle->Set();
        }
        bool Holds() const { return _state != nullptr; }

    private:
        friend class ActivityCount;
        explicit Guard(std::shared_ptr<State> state) : _state(std::move(state)) {
            if (_state->running++ == 0) _state->idle = std::make_shared<Signal>();
        }
        std::shared_ptr<State> _state;
    };

    ActivityCount() = default;
    ActivityCount(const ActivityCount&) = delete;
    ActivityCount& operator=(const ActivityCount&) = delete;

    [[nodiscard]] Guard Hold() { return Guard(_state); }
    int Running() const { return _state->running; }
    bool IsIdle() const { return _state->running == 0; }

    // Ends once nothing runs; work that starts again before the waiter resumes is waited for too.
    Task<void> Idle() const { return IdleOf(_state); }
    // Makes that wait without referring to this count: for a holder that may outlive it.
    auto IdleWaiter() const {
        return [state = _state] { return IdleOf(state); };
    }

private:
    static Task<void> IdleOf(std::shared_ptr<State> state) {
        while (state->running > 0) {
            const std::shared_ptr<Signal> idle = state->idle;
            co_await idle->Wait();
        }
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace engine
