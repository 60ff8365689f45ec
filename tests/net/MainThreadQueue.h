#pragma once
// Stands in for the frame loop's post queue in the network tests: I/O threads post, the test
// thread runs what was posted. Every wait has a watchdog, so a hang fails instead of hanging.
#include "engine/PostToMain.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace scmj::testing {

class MainThreadQueue {
public:
    engine::PostToMain Poster() {
        return [this](std::function<void()> work) { Post(std::move(work)); };
    }

    void Post(std::function<void()> work) {
        {
            std::lock_guard lock(_mutex);
            _work.push_back(std::move(work));
        }
        _ready.notify_all();
    }

    // Runs what is queued now; returns how many closures ran.
    int RunPending() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(_mutex);
            batch.swap(_work);
        }
        for (auto& work : batch) work();
        return static_cast<int>(batch.size());
    }

    // Runs posted work until `done` holds; false when `limit` passed first.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            {
                std::unique_lock lock(_mutex);
                _ready.wait_for(lock, std::chrono::milliseconds(5), [this] { return !_work.empty(); });
            }
            RunPending();
        }
        return true;
    }

    // Waits until something is posted, without running it; false when `limit` passed first.
    bool WaitForWork(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(_mutex);
        return _ready.wait_for(lock, limit, [this] { return !_work.empty(); });
    }

    // Runs posted work for a while (to see that something does not happen).
    void RunFor(std::chrono::milliseconds duration) {
        const auto deadline = std::chrono::steady_clock::now() + duration;
        RunUntil([&] { return std::chrono::steady_clock::now() >= deadline; }, duration + std::chrono::seconds(1));
    }

    bool Empty() {
        std::lock_guard lock(_mutex);
        return _work.empty();
    }

private:
    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<std::function<void()>> _work;
};

}  // namespace scmj::testing
