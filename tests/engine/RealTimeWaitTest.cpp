// A real-time wait ends on the first frame at which the loop's real clock has passed its time,
// however much frame time went by.
#include "engine/RealTimeWait.h"

#include "engine/FrameLoop.h"

#include <gtest/gtest.h>

namespace {

TEST(RealTimeWaitTest, EndsByTheRealClockNotByFrameTime) {
    double now = 10;
    engine::FrameLoop loop([&] { return now; });
    engine::Scope::Use use(loop.ProcessScope());
    auto wait = engine::WaitRealTime(1.5);
    // Much frame time, no real time: still waiting.
    for (int i = 0; i < 10; ++i) loop.Step(1.0f);
    EXPECT_FALSE(wait.IsDone());
    now += 1.4;
    loop.Step(0.0f);
    EXPECT_FALSE(wait.IsDone());
    now += 0.1;
    loop.Step(0.0f);
    EXPECT_TRUE(wait.IsDone());

    EXPECT_TRUE(engine::WaitRealTime(0).IsDone());
}

}  // namespace
