/*
 * Every change of the target goes through SetFrameRate, so the last caller wins.
 */
#include "util/FrameRate.h"

#include "engine/FrameLoop.h"

namespace scmj {

void FrameRate::AnimationRunning() {
    ++Count;
    onCountChange();
}

void FrameRate::AnimationStop() {
    --Count;
    onCountChange();
}

void FrameRate::onCountChange() { SetFrameRate(Count > 0 ? 60 : 20); }

void FrameRate::UIMode() {
    Count = 0;
    ++_countGeneration;
    SetFrameRate(30);
}

// Count is left alone here, so the next animation start or stop sets the rate from the count
// again.
void FrameRate::GameRunningMode() { SetFrameRate(60); }

void FrameRate::GameWaitMode() { SetFrameRate(20); }

void FrameRate::SetFrameRate(int frameRate) {
    _targetFrameRate = frameRate;
    if (engine::FrameLoop* loop = engine::FrameLoop::Current()) loop->SetTargetFrameRate(frameRate);
}

}  // namespace scmj
