/*
 * Tests the delays and the position and rotation tweens that run as tasks on the frame loop.
 * Helpers count the length of the frame they are called in, so a test first runs one frame of a
 * known length, then starts a helper and steps the loop until its task is done. What a player
 * would see is judged from the node's x recorded at each present, while exact end states are read
 * from the node afterwards.
 */
#include "engine/Async.h"
#include "engine/AsyncAnimator.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/WhenAll.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <stdexcept>
#include <vector>

namespace engine {
namespace {

using Utils::Async;
using Utils::AsyncAnimator;

// A loop that has run one frame of `dt` (so helpers are called "inside" a frame of that length),
// with one node and a record of where the node was shown at each present.
struct TweenTest : testing::Test {
    FrameLoop loop;
    // Must stay below the loop, since members are initialised in order and the node is created in
    // the loop's tree.
    Node& node = loop.ProcessRoot().CreateChild("tile");
    std::vector<float> shownX;

    // Can be called again within a test to change the frame length. Clearing the record after the
    // step drops the position shown in that first frame, so shownX holds only frames stepped after
    // the helper started.
    void Begin(float dt) {
        loop.SetPresenter([this] {
            if (NodeHandle(node).IsAlive()) shownX.push_back(node.Position().x);
        });
        loop.Step(dt);
        shownX.clear();
    }
    // Steps until the task ends; the number of frames it took (a watchdog stops runaways).
    int FramesUntilDone(const TaskBase& task, float dt) {
        int frames = 0;
        // A task that never ends returns 1000 here, so a check on the count fails instead of
        // hanging.
        while (!task.IsDone() && frames < 1000) {
            loop.Step(dt);
            ++frames;
        }
        return frames;
    }
};

TEST_F(TweenTest, DelayOfZeroOrLessEndsInsideTheCall) {
    Begin(0.25f);
    EXPECT_TRUE(Async::Delay(0).IsDone());
    EXPECT_TRUE(Async::Delay(-1).IsDone());
    int calls = 0;
    EXPECT_TRUE(Async::Delay(0, [&] { ++calls; }).IsDone());
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, DelayCountsTheCallingFrameFirstAndEndsTheFrameAfterTheSumReachesIt) {
    Begin(0.25f);
    // 0.25 (calling frame) + 0.25 × 3 reaches 1.0 after three frames; the fourth sees it.
    Task<void> delay = Async::Delay(1.0f);
    EXPECT_EQ(FramesUntilDone(delay, 0.25f), 4);
}

TEST_F(TweenTest, DelayOfATenthAtSixtyFramesPerSecondTakesSixOrSevenFrames) {
    Begin(1.0f / 60);
    Task<void> delay = Async::Delay(0.1f);
    // The calling frame counts, so after five steps the sum is six sixtieths, about 0.1, and the
    // sixth step sees it. If float rounding leaves the sum just short, it takes a seventh.
    EXPECT_THAT(FramesUntilDone(delay, 1.0f / 60), testing::AllOf(testing::Ge(6), testing::Le(7)));
}

TEST_F(TweenTest, DelayWithAnActionCallsItOnceAtTheEndAndPassesItsError) {
    Begin(0.5f);
    int calls = 0;
    Task<void> delay = Async::Delay(1.0f, [&] { ++calls; });
    loop.Step(0.5f);
    EXPECT_EQ(calls, 0);
    loop.Step(0.5f);
    EXPECT_EQ(calls, 1);
    // One more frame after the end shows that the action is not repeated.
    loop.Step(0.5f);
    EXPECT_EQ(calls, 1);
    // The calling frame alone already reaches 0.5, so one step ends the delay. The error does not
    // come out of Step; the task keeps it until Get.
    Task<void> failing = Async::Delay(0.5f, [] { throw std::runtime_error("action failed"); });
    loop.Step(0.5f);
    EXPECT_THROW(failing.Get(), std::runtime_error);
}

TEST_F(TweenTest, FromToStepsByElapsedTimeAndNeverShowsTheNodeBeyondTheTarget) {
    struct Case {
        float dt;
        std::vector<float> shown;
    };
    const std::vector<Case> cases = {
        {0.25f, {2.5f, 5.0f, 7.5f, 10.0f}},
        {0.3f, {3.0f, 6.0f, 9.0f, 10.0f}},  // 12 is computed in the last frame, then snapped to 10
        {0.6f, {6.0f, 10.0f}},
    };
    for (const Case& c : cases) {
        Begin(c.dt);
        // Away from both ends of the move, so that standing at `from` right after the call can
        // only be the helper's doing.
        node.SetPosition({-4, 0, 0});
        Task<void> move = AsyncAnimator::Position::FromTo(node, {0, 1, 0}, {10, 1, 0}, 1.0f);
        EXPECT_EQ(node.Position(), glm::vec3(0, 1, 0));  // placed at `from` inside the call
        FramesUntilDone(move, c.dt);
        // Pointwise also demands equal lengths, so this checks the number of frames too. The shown
        // values get a tolerance because they come from summed times; the end is compared exactly
        // because it is set, not summed.
        EXPECT_THAT(shownX, testing::Pointwise(testing::FloatNear(1e-4f), c.shown)) << "dt " << c.dt;
        EXPECT_EQ(node.Position(), glm::vec3(10, 1, 0));
    }
}

TEST_F(TweenTest, FromToWithoutDurationEndsAtTheTargetInsideTheCall) {
    Begin(0.1f);
    Task<void> move = AsyncAnimator::Position::FromTo(node, {1, 1, 1}, {2, 2, 2}, 0);
    EXPECT_TRUE(move.IsDone());
    EXPECT_EQ(node.Position(), glm::vec3(2, 2, 2));
}

TEST_F(TweenTest, ToStartsWhereTheNodeIs) {
    Begin(0.5f);
    node.SetPosition({4, 0, 0});
    Task<void> move = AsyncAnimator::Position::To(node, {8, 0, 0}, 1.0f);
    FramesUntilDone(move, 0.5f);
    // From 4 to 8 in two half-second frames, with the halfway point at 6.
    EXPECT_THAT(shownX, testing::ElementsAre(6.0f, 8.0f));
}

TEST_F(TweenTest, FromJumpsToThePositionMovesBackAndRestsOneFrameAtTheOldPlace) {
    struct Case {
        float dt;
        float inCall;  // the first step back runs inside the call
        std::vector<float> shown;
    };
    // With frames of 0.3 the call itself moves from 10 to 7, then 4 and 1 are shown, -2 is held at
    // 0, and one more frame rests at 0 before the task ends.
    const std::vector<Case> cases = {
        {0.25f, 7.5f, {5, 2.5f, 0, 0}},
        {0.3f, 7.0f, {4, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        Begin(c.dt);
        node.SetPosition({0, 0, 0});
        Task<void> move = AsyncAnimator::Position::From(node, {10, 0, 0}, 1.0f);
        EXPECT_FLOAT_EQ(node.Position().x, c.inCall);
        FramesUntilDone(move, c.dt);
        EXPECT_THAT(shownX, testing::Pointwise(testing::FloatNear(1e-4f), c.shown)) << "dt " << c.dt;
        EXPECT_EQ(node.Position(), glm::vec3(0));
    }
}

TEST_F(TweenTest, ApplyTurnsAtTheSpeedAndSnapsExactlyOntoTheEnd) {
    Begin(1.0f / 60);
    node.SetRotation(EulerDegrees({0, 30, 0}));
    Node& reference = loop.ProcessRoot().CreateChild("reference");
    // The reference takes the same turn in one go. The exact comparison at the end would fail if
    // the tween merely added up its small steps.
    reference.SetRotation(node.Rotation());
    reference.Rotate({0, 0, 15}, Space::Self);

    Task<void> turn = AsyncAnimator::Rotate::Apply(node, {0, 0, 15}, Space::Self, 90);
    glm::quat previous = node.Rotation();
    int frames = 0;
    while (!turn.IsDone() && frames < 100) {
        loop.Step(1.0f / 60);
        ++frames;
        // The angle between two rotations is twice the arc cosine of their dot product. The
        // absolute value is needed because a quaternion and its negative are the same rotation,
        // and the minimum keeps rounding above 1 from making acos return NaN.
        const float stepDegrees = glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(previous, node.Rotation())))));
        EXPECT_LE(stepDegrees, 1.5f + 1e-2f);
        previous = node.Rotation();
    }
    // 15° at 1.5° a frame, plus the frame of the snap.
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 11);
    EXPECT_EQ(node.Rotation(), reference.Rotation());
}

TEST_F(TweenTest, ApplyAboutWorldAxesEndsWhereAWorldTurnWould) {
    Begin(0.5f);
    Node& parent = loop.ProcessRoot().CreateChild("parent");
    parent.SetLocalRotation(EulerDegrees({0, 0, 40}));
    Node& child = parent.CreateChild("child");
    child.SetLocalRotation(EulerDegrees({20, 0, 0}));
    // A world turn multiplies from the left. The parent's tilt makes the world and local axes
    // differ, so a turn about the wrong axes would miss this result.
    const glm::quat expected = EulerDegrees({0, 90, 0}) * child.Rotation();
    // 90 degrees at 360 a second take a quarter second, less than one frame here, so the end must
    // be right even when a single frame covers the whole turn.
    Task<void> turn = AsyncAnimator::Rotate::Apply(child, {0, 90, 0}, Space::World, 360);
    FramesUntilDone(turn, 0.5f);
    EXPECT_NEAR(std::abs(glm::dot(child.Rotation(), expected)), 1.0f, 1e-6f);
}

TEST_F(TweenTest, ApplyOfNoTurnEndsInsideTheCallAndABadSpeedIsAnError) {
    Begin(0.1f);
    EXPECT_TRUE(AsyncAnimator::Rotate::Apply(node, {0, 0, 0}, Space::Self, 90).IsDone());
    // The call itself returns normally; the error is stored in the task and thrown by Get.
    Task<void> bad = AsyncAnimator::Rotate::Apply(node, {0, 0, 10}, Space::Self, 0);
    EXPECT_THROW(bad.Get(), std::invalid_argument);
}

TEST_F(TweenTest, HelpersOnADestroyedNodeEndAtTheirNextStepWithoutTouchingIt) {
    Begin(0.1f);
    Node& doomed = loop.ProcessRoot().CreateChild("doomed");
    std::vector<Task<void>> tasks;
    tasks.push_back(AsyncAnimator::Position::FromTo(doomed, {0, 0, 0}, {1, 0, 0}, 1));
    tasks.push_back(AsyncAnimator::Position::From(doomed, {1, 0, 0}, 1));
    tasks.push_back(AsyncAnimator::Rotate::Apply(doomed, {0, 90, 0}, Space::Self, 10));
    Task<void> all = WhenAll(std::move(tasks));
    doomed.Destroy();
    loop.Step(0.1f);  // destroyed at the end of this frame
    EXPECT_FALSE(all.IsDone());
    // The node was still there while the helpers ran in the previous frame, so this is the first
    // step in which they can find it gone. They end without an error, which is why Get must not
    // throw.
    loop.Step(0.1f);
    EXPECT_TRUE(all.IsDone());
    EXPECT_NO_THROW(all.Get());
    // A helper started on a node already gone ends inside the call.
    EXPECT_TRUE(AsyncAnimator::Position::To(NodeHandle(), {1, 1, 1}, 1).IsDone());
}

TEST_F(TweenTest, APositionAndARotationTweenOnOneNodeDoNotInterfere) {
    Begin(0.25f);
    const glm::quat expected = node.Rotation() * EulerDegrees({0, 0, 45});
    // The handle is a parameter, not a capture, because parameters are copied into the coroutine's
    // frame. A capture would live in the temporary lambda, which is gone while the coroutine is
    // still suspended.
    Task<void> both = [](NodeHandle tile) -> Task<void> {
        co_await WhenAll(AsyncAnimator::Position::FromTo(tile, {0, 0, 0}, {0, 4, 0}, 1),
                         AsyncAnimator::Rotate::Apply(tile, {0, 0, 45}, Space::Self, 90));
    }(node);
    FramesUntilDone(both, 0.25f);
    EXPECT_EQ(node.Position(), glm::vec3(0, 4, 0));
    EXPECT_NEAR(std::abs(glm::dot(node.Rotation(), expected)), 1.0f, 1e-6f);
}

TEST(TweenSceneTest, UnloadingASceneMidDelayAndMidTweenResumesNothing) {
    FrameLoop loop;
    int actions = 0;
    loop.RegisterScene(0, [&](Scene& scene) {
        Node& tile = scene.Root().CreateChild("tile");
        // The move needs 10 seconds, the turn 90 and the delay 5, so all three are still under way
        // when the scene is replaced after a few tenths.
        Spawn(AsyncAnimator::Position::FromTo(tile, {0, 0, 0}, {5, 0, 0}, 10));
        Spawn(AsyncAnimator::Rotate::Apply(tile, {0, 0, 90}, Space::World, 1));
        Spawn(Async::Delay(5, [&] { ++actions; }));
    });
    loop.RegisterScene(1, [](Scene&) {});
    loop.LoadScene(0);
    loop.Step(0.1f);
    loop.Step(0.1f);
    // Three helpers; the turn and the delay with an action each await the shared tween.
    EXPECT_EQ(loop.ActiveScene()->GetScope().TaskCount(), 5u);
    loop.LoadScene(1);
    loop.Step(0.1f);
    EXPECT_EQ(loop.ActiveSceneIndex(), 1);
    EXPECT_EQ(loop.WaitingTasks(), 0u);
    // Ten seconds, twice the delay, so an action that had survived the unloading would have been
    // counted.
    for (int i = 0; i < 100; ++i) loop.Step(0.1f);
    EXPECT_EQ(actions, 0);
}

}  // namespace
}  // namespace engine
