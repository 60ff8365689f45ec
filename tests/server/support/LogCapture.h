#pragma once
// Keeps the server's log lines while it lives, for tests that look for what a line says. Attach it
// before the server starts and let it go after the server stops: the logger's sinks are not
// changed while other threads log.
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerLog.h"

namespace scmj::server::testing {

class LogCapture {
public:
    LogCapture() : _sink(std::make_shared<Sink>()) { Logger().sinks().push_back(_sink); }
    ~LogCapture() { std::erase(Logger().sinks(), _sink); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard lock(_sink->linesMutex);
        return _sink->lines;
    }
    // The first line that `matches`, waiting for it up to `timeout`; empty when none came.
    std::string AwaitLine(const std::function<bool(const std::string&)>& matches,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            {
                std::unique_lock lock(_sink->linesMutex);
                for (const std::string& line : _sink->lines)
                    if (matches(line)) return line;
                if (_sink->added.wait_until(lock, deadline) == std::cv_status::timeout) return {};
            }
        }
    }

    // Waits until `count` lines match, up to `timeout`; the number of matching lines then.
    std::size_t AwaitCount(const std::function<bool(const std::string&)>& matches, std::size_t count,
                           std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        std::unique_lock lock(_sink->linesMutex);
        auto counted = [&] { return static_cast<std::size_t>(std::count_if(_sink->lines.begin(), _sink->lines.end(), matches)); };
        _sink->added.wait_for(lock, timeout, [&] { return counted() >= count; });
        return counted();
    }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        mutable std::mutex linesMutex;
        std::condition_variable added;
        std::vector<std::string> lines;

        void sink_it_(const spdlog::details::log_msg& message) override {
            std::lock_guard lock(linesMutex);
            lines.emplace_back(message.payload.data(), message.payload.size());
            added.notify_all();
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> _sink;
};

}  // namespace scmj::server::testing
