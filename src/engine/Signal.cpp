#include "engine/Signal.h"

#include "engine/FrameLoop.h"
#include "engine/TaskErrors.h"

namespace engine {

Signal::~Signal() { Release(true); }

void Signal::Set() {
    if (_set) return;
    _set = true;
    Release(false);
}

void Signal::Release(bool cancelled) {
    FrameLoop* loop = FrameLoop::Current();
    while (detail::ListHook* hook = _waiters.Front()) {
        hook->Unlink();
        auto& waiter = static_cast<Waiter&>(*hook);
        if (cancelled) waiter.signal = nullptr;
        // Without a loop nothing could have suspended (Suspend needs one); a loop that is gone
        // has destroyed its frames already.
        if (loop != nullptr) loop->ResumeThisFrame(*waiter.waiting);
    }
}

void Signal::Waiter::Suspend(detail::PromiseBase& promise) {
    FrameLoop& loop = FrameLoop::Instance();
    (void)loop;
    waiting = &promise;
    promise.running = false;
    signal->_waiters.PushBack(*this);
}

void Signal::Waiter::await_resume() const {
    if (signal == nullptr) throw TaskCancelled("the awaited signal was destroyed before it was set");
}

}  // namespace engine
