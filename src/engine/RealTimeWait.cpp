/*
 * Turns the seconds into an end time on the loop's real-time clock and compares the two once a
 * frame.
 */
#include "engine/RealTimeWait.h"

#include "engine/FrameLoop.h"
#include "engine/NextFrame.h"

namespace engine {

Task<void> WaitRealTime(double seconds) {
    if (seconds <= 0) co_return;
    const FrameLoop& loop = FrameLoop::Instance();
    const double end = loop.RealTime() + seconds;
    while (loop.RealTime() < end) co_await NextFrame();
}

}  // namespace engine
