#include "table/RenderQueue.h"

#include <utility>

namespace scmj {

RenderQueue::Running::Running(RenderQueue& queue) : _queue(&queue), _activity(queue._activity.Hold()) {
    _queue->_running = true;
}

RenderQueue::Running::Running(Running&& other) noexcept
    : _queue(std::exchange(other._queue, nullptr)), _activity(std::move(other._activity)), _counted(std::move(other._counted)) {}

RenderQueue::Running::~Running() {
    if (_queue) _queue->_running = false;
}

RenderQueue::RenderQueue() : _arrived(std::make_unique<engine::Signal>()) {}

void RenderQueue::SetWaiting(std::size_t waiting) {
    _waiting = waiting;
    if (_waiting == 0)
        _waitingHold.Release();
    else if (!_waitingHold.Holds())
        _waitingHold = _activity.Hold();
}

void RenderQueue::Append(Kind kind, const MajGame& game) {
    // The slot keeps the lists of the snapshot it held before, so that copying one in reuses them.
    Job& slot = _queue[_waiting];
    slot.kind = kind;
    slot.game = game;
    slot.snapshots = 1;
    SetWaiting(_waiting + 1);
    _arrived->Set();
}

void RenderQueue::PushStart(const MajGame& game) {
    SetWaiting(0);
    Append(Kind::Start, game);
}

bool RenderQueue::PushSnapshot(bool previous, const MajGame& game) {
    if (!previous) {
        // Laid afresh: the steps and redraws waiting since the last start are older and give way.
        std::size_t kept = _waiting;
        while (kept > 0 && _queue[kept - 1].kind != Kind::Start) --kept;
        SetWaiting(kept);
    } else if (_waiting > 0 && _queue[_waiting - 1].kind != Kind::Start) {
        // A step or redraw that has not started yet goes straight to the newest snapshot.
        Job& last = _queue[_waiting - 1];
        last.game = game;
        ++last.snapshots;
        return true;
    }
    if (_waiting == MaxWaiting) return false;
    Append(previous ? Kind::Step : Kind::Redraw, game);
    return true;
}

engine::Task<void> RenderQueue::Arrival() {
    while (_waiting == 0) {
        if (_arrived->IsSet()) _arrived = std::make_unique<engine::Signal>();
        co_await _arrived->Wait();
    }
}

RenderQueue::Running RenderQueue::Take() {
    // Swaps rather than moves, so every slot keeps lists to copy the next snapshot into.
    std::swap(_current, _queue[0]);
    for (std::size_t i = 1; i < _waiting; ++i) std::swap(_queue[i - 1], _queue[i]);
    Running running(*this);
    SetWaiting(_waiting - 1);
    return running;
}

void RenderQueue::Finish(bool drawn, bool failed) {
    if (failed) {
        _drawn.reset();
        return;
    }
    if (!drawn) return;
    if (!_drawn) _drawn.emplace();
    std::swap(*_drawn, _current.game);
}

}  // namespace scmj
