#pragma once
// engine::Event: a list of handlers for one kind of event (a UI element's click, a service's ping
// answer). Handlers run in the order they were added. The rule while an event is raised: a handler
// runs when it was there as the raise began and is still there when its turn comes. So a handler
// removed during a dispatch (by an earlier handler, or by Clear, Set or the event's destruction) is
// not called by it, and one added during a dispatch waits for the next raise. A handler may remove
// itself, raise the event again or destroy the event's owner while it runs.
// A handler added with a scope is called with that scope current while it is open, and is dropped
// once the scope has closed (a component hands over Lifetime(); see Scope::Bind).
#include "engine/Scope.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using HandlerId = uint64_t;

    Event() = default;
    ~Event() { Clear(); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    HandlerId Add(Handler handler) { return Append(std::move(handler), nullptr); }
    // Runs only while `scope` is open.
    HandlerId Add(const Scope& scope, Handler handler) {
        auto bound = std::make_shared<BoundCallback<Handler>>(scope.Bind(std::move(handler)));
        return Append([bound](Args... args) { (*bound)(args...); }, [bound] { return bound->IsAlive(); });
    }
    // Replaces every handler with this one: binding a row again does not stack a second handler.
    HandlerId Set(Handler handler) {
        Clear();
        return Add(std::move(handler));
    }
    HandlerId Set(const Scope& scope, Handler handler) {
        Clear();
        return Add(scope, std::move(handler));
    }
    // Unknown or already removed ids are ignored.
    void Remove(HandlerId id) {
        std::erase_if(_entries, [id](const std::shared_ptr<Entry>& entry) {
            if (entry->id != id) return false;
            entry->removed = true;
            return true;
        });
    }
    void Clear() {
        for (const auto& entry : _entries) entry->removed = true;
        _entries.clear();
    }
    // Handlers that would run (a handler whose scope closed no longer counts).
    std::size_t Count() const {
        std::size_t count = 0;
        for (const auto& entry : _entries) count += entry->IsLive() ? 1 : 0;
        return count;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) {
        std::erase_if(_entries, [](const std::shared_ptr<Entry>& entry) {
            if (entry->IsLive()) return false;
            entry->removed = true;
            return true;
        });
        // The copy keeps each handler alive through its own call, even if it removes itself or the
        // event goes; `this` is not touched after it is made.
        const std::vector<std::shared_ptr<Entry>> raised = _entries;
        for (const auto& entry : raised) {
            if (!entry->removed) entry->handler(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        HandlerId id;
        Handler handler;
        std::function<bool()> alive;
        bool removed = false;

        bool IsLive() const { return !removed && (!alive || alive()); }
    };

    HandlerId Append(Handler handler, std::function<bool()> alive) {
        const HandlerId id = ++_lastId;
        _entries.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), std::move(alive)}));
        return id;
    }

    std::vector<std::shared_ptr<Entry>> _entries;
    HandlerId _lastId = 0;
};

}  // namespace engine
