#pragma once
// A list of handlers for one kind of UI event. Handlers run in the order they were added; the list
// is copied before a dispatch, so a handler may add or remove handlers (or destroy the sender's
// tree) while it runs.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using HandlerId = uint64_t;

    HandlerId Add(Handler handler) {
        HandlerId id = ++_lastId;
        _handlers.emplace_back(id, std::move(handler));
        return id;
    }
    // Replaces every handler with this one: binding a row again does not stack a second handler.
    HandlerId Set(Handler handler) {
        _handlers.clear();
        return Add(std::move(handler));
    }
    void Remove(HandlerId id) {
        std::erase_if(_handlers, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { _handlers.clear(); }
    bool Empty() const { return _handlers.empty(); }
    size_t Count() const { return _handlers.size(); }

    void Invoke(Args... args) const {
        auto handlers = _handlers;
        for (const auto& entry : handlers) entry.second(args...);
    }

private:
    std::vector<std::pair<HandlerId, Handler>> _handlers;
    HandlerId _lastId = 0;
};

}  // namespace engine::ui
