/*
 * Frame-time waits made from a tween that has no step function.
 */
#include "engine/Async.h"

#include "engine/Tween.h"

namespace Utils {

engine::Task<void> Async::Delay(float duration) {
    return engine::Tween(duration, nullptr, {.clock = engine::TweenClock::CountingThisFrame});
}

engine::Task<void> Async::Delay(float duration, std::function<void()> action) {
    co_await Delay(duration);
    // Calling an empty std::function would throw.
    if (action) action();
}

}  // namespace Utils
