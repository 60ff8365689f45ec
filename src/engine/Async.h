#pragma once
// Waits measured in frame time: the client's only timing primitive. Everything it waits for is
// counted in rendered frames, so a test driving the loop with fixed steps is exact.
#include "engine/Task.h"

#include <functional>

namespace Utils {

struct Async {
    // Ends on the first frame at which the frame times summed since the call (the calling frame's
    // counted first) reach `duration`; zero or less ends inside the call.
    static engine::Task<void> Delay(float duration);
    // The same, then calls `action` once on the main thread. An error of `action` ends the task
    // with that error.
    static engine::Task<void> Delay(float duration, std::function<void()> action);
};

}  // namespace Utils
