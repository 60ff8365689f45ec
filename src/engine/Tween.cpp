/*
 * Advances a step function through a duration, frame by frame, and ends early when the step
 * returns false.
 */
#include "engine/Tween.h"

#include "engine/FrameLoop.h"
#include "engine/NextFrame.h"

#include <algorithm>

namespace engine {

Task<void> Tween(float duration, std::function<bool(float progress)> step, TweenOptions options) {
    const auto apply = [&](float progress) {
        if (!step) return true;
        return step(options.easing != nullptr ? options.easing(progress) : progress);
    };
    // Written as a negation so that a NaN duration also finishes here.
    if (!(duration > 0)) {
        apply(1.0f);
        co_return;
    }
    const FrameLoop& loop = FrameLoop::Instance();
    float elapsed = 0;
    if (options.clock == TweenClock::FromNextFrame) {
        if (!apply(0.0f)) co_return;
        while (elapsed < duration) {
            co_await NextFrame();
            elapsed += loop.DeltaTime();
            // The cap makes the last step exact: 0.55 s into a 0.5 s tween gives 1, not 1.1.
            if (!apply(std::min(elapsed / duration, 1.0f))) co_return;
        }
    } else {
        while (elapsed < duration) {
            elapsed += loop.DeltaTime();
            if (!apply(std::min(elapsed / duration, 1.0f))) co_return;
            co_await NextFrame();
        }
    }
}

}  // namespace engine
