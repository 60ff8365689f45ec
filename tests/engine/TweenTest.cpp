/*
 * Checks the core Tween coroutine, which calls a step function with the progress from frame to
 * frame. The fixture's loop supplies the time, Record collects the progress values, and
 * StepUntilDone drives the loop and counts frames. A step ends the tween early by returning false
 * or by throwing.
 */
#include "engine/FrameLoop.h"
#include "engine/Tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace engine {
namespace {

struct TweenCoreTest : testing::Test {
    FrameLoop loop;
    std::vector<float> steps;
    std::function<bool(float)> Record() {
        return [this](float progress) {
            steps.push_back(progress);
            return true;
        };
    }
    int StepUntilDone(const TaskBase& task, float dt) {
        int frames = 0;
        // The cap keeps a tween that never ends from hanging the test.
        while (!task.IsDone() && frames < 1000) {
            loop.Step(dt);
            ++frames;
        }
        return frames;
    }
};

TEST_F(TweenCoreTest, ClocksDifferInWhetherTheCallingFrameCountsAndInTheLastFrame) {
    struct Case {
        TweenClock clock;
        std::vector<float> steps;
        int frames;
    };
    const std::vector<Case> cases = {
        {TweenClock::FromNextFrame, {0, 0.25f, 0.5f, 0.75f, 1}, 4},
        {TweenClock::CountingThisFrame, {0.25f, 0.5f, 0.75f, 1}, 4},
    };
    for (const Case& c : cases) {
        loop.Step(0.25f);  // the helpers are called inside a frame of 0.25 s
        steps.clear();
        Task<void> tween = Tween(1.0f, Record(), {.clock = c.clock});
        // Both clocks need four frames of 0.25 s for 1 s, but only FromNextFrame also reports the
        // starting 0.
        EXPECT_EQ(StepUntilDone(tween, 0.25f), c.frames);
        EXPECT_THAT(steps, testing::Pointwise(testing::FloatEq(), c.steps));
    }
}

TEST_F(TweenCoreTest, NoDurationStepsToTheEndInsideTheCall) {
    // Zero and negative durations give a single step at 1, without any frame.
    for (const float duration : {0.0f, -1.0f}) {
        steps.clear();
        Task<void> tween = Tween(duration, Record());
        EXPECT_TRUE(tween.IsDone());
        EXPECT_THAT(steps, testing::ElementsAre(1.0f));
    }
}

TEST_F(TweenCoreTest, TheEasingShapesTheProgressTheStepSees) {
    Task<void> tween = Tween(1.0f, Record(), {.easing = [](float p) { return p * p; }});
    StepUntilDone(tween, 0.5f);
    // Raw progress 0, 0.5, 1 is squared to 0, 0.25, 1.
    EXPECT_THAT(steps, testing::ElementsAre(0.0f, 0.25f, 1.0f));
}

TEST_F(TweenCoreTest, AStepThatFindsItsTargetGoneEndsTheTweenQuietly) {
    int calls = 0;
    // True twice, then false: the tween ends at the third call, far short of its 10 s.
    Task<void> tween = Tween(10.0f, [&](float) { return ++calls < 3; });
    StepUntilDone(tween, 0.1f);
    EXPECT_EQ(calls, 3);
    EXPECT_NO_THROW(tween.Get());
}

TEST_F(TweenCoreTest, AnErrorOfTheStepEndsTheTweenWithIt) {
    Task<void> tween = Tween(1.0f, [](float progress) -> bool {
        // The step at progress 0 passes, so the error comes from a later frame and is held until
        // Get.
        if (progress > 0) throw std::runtime_error("step failed");
        return true;
    });
    StepUntilDone(tween, 0.1f);
    EXPECT_THROW(tween.Get(), std::runtime_error);
}

}  // namespace
}  // namespace engine
