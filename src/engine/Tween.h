#pragma once
// engine::Tween: the one frame-stepped tween the timed helpers are built on (Utils::Async::Delay,
// the AsyncAnimator moves and turns, the UI fades). It calls a step with the progress through the
// duration, 0 to 1, once per frame on the frame loop's clock, so a test stepping the loop sees
// every stage. What is stepped (a position, a rotation, an alpha, nothing at all) is the caller's.
#include "engine/Task.h"

#include <functional>

namespace engine {

// How a tween counts its time.
enum class TweenClock {
    // The first step, at progress 0, runs inside the call; each later frame adds its own frame
    // time and steps; the tween ends in the frame whose step reached 1.
    FromNextFrame,
    // Each step adds the time of the frame it runs in, the calling frame's first (0 before the
    // first frame), then waits one frame; the tween ends in the frame after the one whose step
    // reached 1, so a positive duration lasts at least one frame.
    CountingThisFrame,
};

// Maps linear progress to eased progress; 0 and 1 should map to themselves.
using Easing = float (*)(float progress);

struct TweenOptions {
    TweenClock clock = TweenClock::FromNextFrame;
    Easing easing = nullptr;  // linear
};

// Steps `step(progress)` over `duration` seconds of frame time. `step` returns false when what it
// moves is gone: the tween then ends at once, quietly. A duration of 0 or less steps to 1 inside
// the call and ends there. An error raised by `step` ends the tween with that error. A null step
// only waits. Nothing is allocated per frame.
Task<void> Tween(float duration, std::function<bool(float progress)> step, TweenOptions options = {});

}  // namespace engine
