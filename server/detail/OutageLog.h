#pragma once
// The log lines of something that keeps failing (Redis away, the database away): one line when
// it starts, then at most one a period while it goes on, saying how many failures it stands for,
// and one line when it is back. Safe from any thread.
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

#include "ServerLog.h"

namespace scmj::server::detail {

class OutageLog {
public:
    using Clock = std::chrono::steady_clock;

    explicit OutageLog(std::chrono::milliseconds period = std::chrono::seconds(30)) : _period(period) {}

    // One more failure; `what` is logged as an error when a line is due.
    void Failed(std::string_view what, Clock::time_point now = Clock::now()) {
        std::lock_guard lock(_mutex);
        ++_unlogged;
        if (_down && now - _lastLine < _period) return;
        if (_down)
            Logger().error("{} ({} times since the last line)", what, _unlogged);
        else
            Logger().error("{}", what);
        _down = true;
        _lastLine = now;
        _unlogged = 0;
    }
    // A success: `what` is logged once when it ends an outage.
    void Ended(std::string_view what) {
        std::lock_guard lock(_mutex);
        if (!_down) return;
        _down = false;
        _unlogged = 0;
        Logger().info("{}", what);
    }
    bool Down() const {
        std::lock_guard lock(_mutex);
        return _down;
    }

private:
    std::chrono::milliseconds _period;
    mutable std::mutex _mutex;
    bool _down = false;
    Clock::time_point _lastLine{};
    long _unlogged = 0;
};

}  // namespace scmj::server::detail
