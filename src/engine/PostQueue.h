#pragma once
// Work handed from I/O threads to the main thread. Shared by pointer so a thread may still post
// after the loop is gone; such work is simply never run.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class PostQueue {
public:
    // Any thread.
    void Post(std::function<void()> work);
    // Main thread: runs everything posted so far in arrival order. Work posted while draining
    // waits for the next drain. An exception escaping a piece of work is logged and the rest runs.
    void Drain();
    std::size_t Pending() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _queued;
    std::vector<std::function<void()>> _draining;
};

}  // namespace engine
