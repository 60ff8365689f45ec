#pragma once
// Drives a frame loop until a condition holds, with a real-time watchdog so a hang fails instead
// of hanging.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/FrameLoop.h"

namespace scmj::testing {

enum class Pace {
    // A millisecond's sleep per frame lets the I/O threads run.
    Yield,
    // Frames keep pace with real time, so that one-second request limits mean what they mean in
    // the application.
    RealTime,
};

// Steps `loop` in frames of `frameTime` until `done` holds; false once `limit` of real time passed.
inline bool PumpFrames(engine::FrameLoop& loop, const std::function<bool()>& done, float frameTime,
                       std::chrono::milliseconds limit, Pace pace = Pace::Yield) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + limit;
    double frames = 0;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        loop.Step(frameTime);
        frames += frameTime;
        if (pace == Pace::RealTime)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(frames));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace scmj::testing
