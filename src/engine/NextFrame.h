#pragma once
// `co_await engine::NextFrame()` gives control back to the frame loop; the task resumes in step 3
// of the next frame, with its scope current. The only suspension point of the loop itself.
#include "engine/detail/PromiseBase.h"

#include <coroutine>
#include <type_traits>

namespace engine {

namespace detail {
void ScheduleNextFrame(PromiseBase& promise);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> handle) {
        static_assert(std::is_base_of_v<detail::PromiseBase, P>, "NextFrame is awaited by engine::Task only");
        detail::ScheduleNextFrame(handle.promise());
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
