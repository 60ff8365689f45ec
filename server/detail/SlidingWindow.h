#pragma once
// Counts events per key within a sliding window of time (login codes sent to a phone number,
// failed logins from a peer). Keys without events in the window are forgotten, so the table
// stays as large as the recent traffic. Not thread-safe: the owner locks.
#include <chrono>
#include <deque>
#include <string>
#include <unordered_map>

namespace scmj::server::detail {

class SlidingWindow {
public:
    using Clock = std::chrono::steady_clock;

    explicit SlidingWindow(Clock::duration window) : _window(window) {}

    int Count(const std::string& key, Clock::time_point now) {
        auto it = _events.find(key);
        if (it == _events.end()) return 0;
        Prune(it->second, now);
        if (it->second.empty()) {
            _events.erase(it);
            return 0;
        }
        return static_cast<int>(it->second.size());
    }
    void Add(const std::string& key, Clock::time_point now) {
        _events[key].push_back(now);
        // Now and then, forget every key whose events have all left the window.
        if (++_adds % 4096 == 0)
            for (auto it = _events.begin(); it != _events.end();) {
                Prune(it->second, now);
                it = it->second.empty() ? _events.erase(it) : std::next(it);
            }
    }
    // Uncounts one event of the key made at `at` (a guess that was right).
    void Remove(const std::string& key, Clock::time_point at) {
        auto it = _events.find(key);
        if (it == _events.end()) return;
        auto& events = it->second;
        for (auto event = events.rbegin(); event != events.rend(); ++event)
            if (*event == at) {
                events.erase(std::next(event).base());
                return;
            }
    }
    // How long until the key has fewer than `limit` events in the window.
    Clock::duration UntilBelow(const std::string& key, int limit, Clock::time_point now) {
        if (limit <= 0 || Count(key, now) < limit) return Clock::duration::zero();
        const auto& events = _events[key];
        return events[events.size() - static_cast<std::size_t>(limit)] + _window - now;
    }

private:
    void Prune(std::deque<Clock::time_point>& events, Clock::time_point now) const {
        while (!events.empty() && events.front() + _window <= now) events.pop_front();
    }

    Clock::duration _window;
    std::unordered_map<std::string, std::deque<Clock::time_point>> _events;
    uint64_t _adds = 0;
};

}  // namespace scmj::server::detail
