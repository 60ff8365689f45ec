#pragma once
// An event with any number of subscribers, each of which can leave again by its ticket.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace scmj {

template <typename... Args>
class MulticastEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Ticket = uint64_t;

    Ticket Subscribe(Handler handler) {
        const Ticket ticket = ++_lastTicket;
        _handlers.emplace_back(ticket, std::move(handler));
        return ticket;
    }
    void Unsubscribe(Ticket ticket) {
        std::erase_if(_handlers, [ticket](const auto& entry) { return entry.first == ticket; });
    }
    std::size_t SubscriberCount() const { return _handlers.size(); }

    // Subscribers may leave or join while the event is raised: the ones present when it was
    // raised and still present when their turn comes are called, each with its own copy.
    void operator()(Args... args) const {
        std::vector<Ticket> tickets;
        tickets.reserve(_handlers.size());
        for (const auto& entry : _handlers) tickets.push_back(entry.first);
        for (const Ticket ticket : tickets) {
            Handler handler;
            for (const auto& entry : _handlers)
                if (entry.first == ticket) handler = entry.second;
            if (handler) handler(args...);
        }
    }

private:
    std::vector<std::pair<Ticket, Handler>> _handlers;
    Ticket _lastTicket = 0;
};

}  // namespace scmj
