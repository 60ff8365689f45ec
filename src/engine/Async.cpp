#include "engine/Async.h"

#include "engine/FrameLoop.h"
#include "engine/NextFrame.h"

namespace Utils {

engine::Task<void> Async::Delay(float duration) {
    float elapsed = 0;
    if (elapsed >= duration) co_return;
    const engine::FrameLoop& loop = engine::FrameLoop::Instance();
    while (elapsed < duration) {
        elapsed += loop.DeltaTime();
        co_await engine::NextFrame();
    }
}

engine::Task<void> Async::Delay(float duration, std::function<void()> action) {
    float elapsed = 0;
    if (elapsed < duration) {
        const engine::FrameLoop& loop = engine::FrameLoop::Instance();
        while (elapsed < duration) {
            elapsed += loop.DeltaTime();
            co_await engine::NextFrame();
        }
    }
    if (action) action();
}

}  // namespace Utils
