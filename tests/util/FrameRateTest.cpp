#include "util/FrameRate.h"
#include "util/WEBURLParams.h"

#include "engine/Async.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scope.h"
#include "engine/Task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace scmj {
namespace {

struct FrameRateTest : testing::Test {
    engine::FrameLoop loop;
    void SetUp() override { FrameRate::UIMode(); }
};

TEST_F(FrameRateTest, OverlappingAnimationsKeepSixtyUntilBothStop) {
    EXPECT_EQ(loop.TargetFrameRate(), 30);
    FrameRate::AnimationRunning();
    FrameRate::AnimationRunning();
    EXPECT_EQ(loop.TargetFrameRate(), 60);
    FrameRate::AnimationStop();
    EXPECT_EQ(loop.TargetFrameRate(), 60);
    EXPECT_TRUE(FrameRate::IsAnimationRunning());
    FrameRate::AnimationStop();
    EXPECT_EQ(loop.TargetFrameRate(), 20);
    EXPECT_FALSE(FrameRate::IsAnimationRunning());
}

TEST_F(FrameRateTest, OneStopTooManyLeavesMinusOneWhichMeansNoAnimation) {
    FrameRate::AnimationStop();
    EXPECT_EQ(FrameRate::Count, -1);
    EXPECT_FALSE(FrameRate::IsAnimationRunning());
    EXPECT_EQ(loop.TargetFrameRate(), 20);
    FrameRate::UIMode();
    EXPECT_EQ(FrameRate::Count, 0);
    EXPECT_EQ(loop.TargetFrameRate(), 30);
}

TEST_F(FrameRateTest, ModesSetTheirRates) {
    FrameRate::GameRunningMode();
    EXPECT_EQ(loop.TargetFrameRate(), 60);
    FrameRate::GameWaitMode();
    EXPECT_EQ(loop.TargetFrameRate(), 20);
    FrameRate::SetFrameRate(45);
    EXPECT_EQ(loop.TargetFrameRate(), 45);
    EXPECT_EQ(FrameRate::TargetFrameRate(), 45);
}

TEST_F(FrameRateTest, AGuardCountsItsAnimationUntilTheTaskEndsOrItsSceneCloses) {
    const auto animate = [](float seconds) -> engine::Task<void> {
        FrameRate::RunningAnimation running;
        co_await Utils::Async::Delay(seconds);
    };
    auto scene = std::make_unique<engine::Scope>("scene");
    engine::Task<void> finishing = animate(0.1f);
    {
        engine::Scope::Use use(*scene);
        engine::Spawn(animate(10));
    }
    EXPECT_EQ(FrameRate::Count, 2);
    for (int i = 0; i < 10 && !finishing.IsDone(); ++i) loop.Step(1.0f / 30);
    ASSERT_TRUE(finishing.IsDone());
    EXPECT_EQ(FrameRate::Count, 1);
    EXPECT_EQ(loop.TargetFrameRate(), 60);
    scene->Close();  // the scene goes mid-animation
    EXPECT_EQ(FrameRate::Count, 0);
    EXPECT_FALSE(FrameRate::IsAnimationRunning());
    EXPECT_EQ(loop.TargetFrameRate(), 20);
}

TEST_F(FrameRateTest, AGuardMadeBeforeTheCountWasClearedLeavesTheNewCountAlone) {
    std::optional<FrameRate::RunningAnimation> old{std::in_place};
    FrameRate::UIMode();
    FrameRate::RunningAnimation moved;
    FrameRate::RunningAnimation current = std::move(moved);
    EXPECT_EQ(FrameRate::Count, 1);
    old.reset();
    EXPECT_EQ(FrameRate::Count, 1);
    EXPECT_TRUE(FrameRate::IsAnimationRunning());
    current.Stop();
    current.Stop();
    EXPECT_EQ(FrameRate::Count, 0);
}

TEST(WEBURLParamsTest, EveryKeyIsAbsentAndTheLookupIsLogged) {
    std::vector<std::string> lines;
    engine::Log::Capture capture([&](spdlog::level::level_enum, const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(WEBURLParams::GetValue("channel"), std::nullopt);
    EXPECT_TRUE(WEBURLParams::oriDic.empty());
    EXPECT_THAT(lines, testing::ElementsAre("WEBURLParams.GetVaule channel value="));
}

}  // namespace
}  // namespace scmj
