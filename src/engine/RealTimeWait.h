#pragma once
// A wait measured by the frame loop's real-time clock rather than frame time: for waits that
// mean seconds on the wall (a start-up pause) whatever the frame rate. It still resumes only at
// frame boundaries, so it ends on the first frame at which the time has passed.
#include "engine/Task.h"

namespace engine {

// Ends on the first frame at which `seconds` of real time have passed since the call; zero or
// less ends inside the call.
Task<void> WaitRealTime(double seconds);

}  // namespace engine
