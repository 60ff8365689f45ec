/*
 * Collects work under a lock and runs it after the lock is released, so a piece of work may itself
 * call Post without deadlocking.
 */
#include "engine/PostQueue.h"

#include "engine/Log.h"

#include <exception>

namespace engine {

void PostQueue::Post(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    _queued.push_back(std::move(work));
}

void PostQueue::Drain() {
    {
        std::lock_guard lock(_mutex);
        if (_queued.empty()) return;
        _draining.swap(_queued);
    }
    for (auto& work : _draining)
        if (work) CatchAndLog(work, "Posted work failed: {}");
    _draining.clear();
}

std::size_t PostQueue::Pending() const {
    std::lock_guard lock(_mutex);
    return _queued.size();
}

}  // namespace engine
