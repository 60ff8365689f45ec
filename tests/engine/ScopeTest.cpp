/*
 * Checks who owns a running coroutine: a task belongs to the scope current when it starts, and
 * closing that scope destroys its suspended frames instead of resuming them. The tests start tasks
 * under a scope, step the loop by hand, then compare resume counts and live locals with what
 * should be left. Awaits across scopes, joined tasks, bound callbacks and nested scopes are
 * checked the same way. Tasks started outside a Scope::Use fall to the loop's process scope.
 */
#include "engine/FrameLoop.h"
#include "engine/NextFrame.h"
#include "engine/Scope.h"
#include "engine/Task.h"
#include "engine/WhenAll.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
namespace {

// Counts its live instances: a frame destroyed without resuming still destroys its locals.
struct Tracked {
    static inline int alive = 0;
    Tracked() { ++alive; }
    // Copies are counted too, or their destructors would bring the count below zero.
    Tracked(const Tracked&) { ++alive; }
    ~Tracked() { --alive; }
};

// The frame keeps a reference to the counter, so the counter has to outlive the task.
Task<void> WaitFrames(int frames, int& resumed) {
    Tracked local;
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        ++resumed;
    }
}

Task<int> ValueAfter(int frames) {
    Tracked local;
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    co_return 3;
}

struct ScopeTest : testing::Test {
    void SetUp() override { Tracked::alive = 0; }
    // Runs after the test body's locals have gone but before the loop goes, so a task still
    // suspended in the process scope fails the test.
    void TearDown() override { EXPECT_EQ(Tracked::alive, 0); }
    FrameLoop loop;
};

TEST_F(ScopeTest, TasksBelongToTheScopeCurrentWhenTheyStart) {
    Scope scene("scene");
    int resumed = 0;
    {
        Scope::Use use(scene);
        Spawn(WaitFrames(5, resumed));
    }
    // The Use block has ended, so the process scope is current again.
    Spawn(WaitFrames(1, resumed));
    EXPECT_EQ(scene.TaskCount(), 1u);
    EXPECT_EQ(loop.ProcessScope().TaskCount(), 1u);
    loop.Step(0.1f);
    EXPECT_EQ(loop.ProcessScope().TaskCount(), 0u);
}

TEST_F(ScopeTest, ClosingDestroysSuspendedTasksWithoutResumingThem) {
    int resumed = 0;
    // Declared outside the block so that the handle outlives the scene and can be questioned
    // afterwards.
    std::optional<Task<void>> held;
    {
        Scope scene("scene");
        {
            Scope::Use use(scene);
            Spawn(WaitFrames(10, resumed));  // adopted
            // The caller holds the handle, but the scene still owns the work and cancels it on
            // closing.
            held = WaitFrames(10, resumed);
        }
        loop.Step(0.1f);
        // One step resumes each of the two tasks once.
        EXPECT_EQ(resumed, 2);
        EXPECT_EQ(Tracked::alive, 2);
    }
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_TRUE(held->IsCancelled());
    EXPECT_TRUE(held->IsDone());
    EXPECT_THROW(held->Get(), TaskCancelled);
    loop.Step(0.1f);
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(loop.WaitingTasks(), 0u);
}

TEST_F(ScopeTest, ClosingMidAwaitDestroysTheWholeChainWithoutResuming) {
    int resumed = 0;
    Scope scene("scene");
    // The coroutine reaches its captures through the closure object, so the lambda is a named
    // local that outlives the frame.
    auto outer = [&]() -> Task<void> {
        Tracked local;
        const int value = co_await ValueAfter(5);
        resumed += value;
    };
    {
        Scope::Use use(scene);
        Spawn(outer());
    }
    loop.Step(0.1f);
    // One local in the outer task and one in the task it awaits.
    EXPECT_EQ(Tracked::alive, 2);
    scene.Close();
    EXPECT_EQ(Tracked::alive, 0);
    // Six steps are more than the five the inner task would have needed, so a stray resume would
    // show as 3.
    for (int i = 0; i < 6; ++i) loop.Step(0.1f);
    EXPECT_EQ(resumed, 0);
}

TEST_F(ScopeTest, ClosingMidWhenAllDestroysTheChildrenAndTheWaiter) {
    int resumed = 0;
    Scope scene("scene");
    auto waiter = [&]() -> Task<void> {
        co_await WhenAll(WaitFrames(3, resumed), WaitFrames(8, resumed), ValueAfter(2));
        resumed += 100;
    };
    {
        Scope::Use use(scene);
        Spawn(waiter());
    }
    for (int i = 0; i < 4; ++i) loop.Step(0.1f);
    EXPECT_EQ(resumed, 7);  // 3 + 4 frames of the two waits; the value task ended
    scene.Close();
    EXPECT_EQ(scene.TaskCount(), 0u);
    // The longer wait had four frames left, so ten steps would bring out both its resumes and the
    // waiter's 100.
    for (int i = 0; i < 10; ++i) loop.Step(0.1f);
    EXPECT_EQ(resumed, 7);
}

TEST_F(ScopeTest, AnAwaiterInAnotherScopeIsToldOfTheCancellationNextFrame) {
    Scope scene("scene");
    std::optional<Task<int>> sceneTask;
    {
        Scope::Use use(scene);
        sceneTask = ValueAfter(10);
    }
    bool cancelled = false;
    auto processWaiter = [&]() -> Task<void> {
        try {
            co_await *sceneTask;
        } catch (const TaskCancelled&) {
            cancelled = true;
        }
    };
    // Started with no Use in force, so this waiter belongs to the process scope and survives the
    // scene.
    Task<void> waiter = processWaiter();
    loop.Step(0.1f);
    scene.Close();
    // Close does not run foreign awaiters itself; the exception reaches them in the next step.
    EXPECT_FALSE(cancelled);
    loop.Step(0.1f);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(waiter.IsDone());
}

TEST_F(ScopeTest, AnAwaiterWhoseScopeClosedLetsGoOfTheTaskItAwaitedForTheNextOne) {
    // A task held elsewhere (a member, a service) outlives the scene that awaited it.
    Task<int> held = ValueAfter(3);
    auto awaitHeld = [&]() -> Task<void> { co_await held; };
    auto scene = std::make_unique<Scope>("scene");
    {
        Scope::Use use(*scene);
        Spawn(awaitHeld());
    }
    loop.Step(0.1f);
    // Destroys the awaiter while it is suspended on the held task. The task must forget it, or
    // finishing would resume a destroyed frame.
    scene.reset();
    int value = 0;
    auto nextAwaiter = [&]() -> Task<void> { value = co_await held; };
    Task<void> next = nextAwaiter();
    // With the step above this makes four, one more than the held task needs.
    for (int i = 0; i < 3; ++i) loop.Step(0.1f);
    EXPECT_NO_THROW(next.Get());
    EXPECT_EQ(value, 3);
}

TEST_F(ScopeTest, DroppingAnAwaitedTaskCancelsItsAwaiterWhileTheWorkAndTheScopesOtherTasksGoOn) {
    Scope scene("scene");
    std::optional<Task<void>> held;
    int heldResumed = 0;
    int otherResumed = 0;
    bool cancelled = false;
    auto awaitHeld = [&]() -> Task<void> {
        try {
            co_await *held;
        } catch (const TaskCancelled&) {
            cancelled = true;
        }
    };
    Task<void> awaiter;
    {
        Scope::Use use(scene);
        held = WaitFrames(3, heldResumed);
        awaiter = awaitHeld();
        Spawn(WaitFrames(4, otherResumed));
    }
    loop.Step(0.1f);
    // Drops only the handle. The scope goes on owning the work, which is why its count still
    // reaches 3 below.
    held.reset();
    loop.Step(0.1f);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(awaiter.IsDone());
    for (int i = 0; i < 3; ++i) loop.Step(0.1f);
    EXPECT_EQ(heldResumed, 3);
    EXPECT_EQ(otherResumed, 4);
    EXPECT_EQ(scene.TaskCount(), 0u);
}

TEST_F(ScopeTest, BoundCallbacksRunInTheirScopeUntilItCloses) {
    auto scene = std::make_unique<Scope>("scene");
    int calls = 0;
    Scope* seen = nullptr;
    std::function<void(int)> callback = scene->Bind([&](int amount) {
        calls += amount;
        seen = Scope::Current();
    });
    // A bound callable that returns a value gives an optional, which is empty once the scope has
    // closed.
    std::function<std::optional<int>()> query = scene->Bind([] { return 4; });
    callback(2);
    EXPECT_EQ(calls, 2);
    // Binding makes the scene current for the length of the call, though no Use surrounds it.
    EXPECT_EQ(seen, scene.get());
    EXPECT_EQ(query(), 4);
    scene->Close();
    callback(5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(query(), std::nullopt);
    scene.reset();
    callback(5);  // the scope object is gone as well
    EXPECT_EQ(calls, 2);
}

TEST_F(ScopeTest, ATaskStartedFromABoundCallbackBelongsToTheBoundScope) {
    Scope scene("scene");
    int resumed = 0;
    auto start = scene.Bind([&] { Spawn(WaitFrames(3, resumed)); });
    // Called while the process scope is current, yet the new task is counted in the scene.
    start();
    EXPECT_EQ(scene.TaskCount(), 1u);
    scene.Close();
    loop.Step(0.1f);
    EXPECT_EQ(resumed, 0);
}

TEST_F(ScopeTest, AChildScopeClosesWithItsParent) {
    Scope parent("parent");
    Scope child(parent, "child");
    int resumed = 0;
    {
        Scope::Use use(child);
        Spawn(WaitFrames(3, resumed));
    }
    auto bound = child.Bind([&] { ++resumed; });
    parent.Close();
    EXPECT_FALSE(child.IsOpen());
    EXPECT_EQ(child.TaskCount(), 0u);
    // Bound to the child, but closing the parent is enough to silence it.
    bound();
    EXPECT_EQ(resumed, 0);
}

TEST_F(ScopeTest, ClosingAScopeFromItsOwnRunningTaskIsMisuse) {
    Scope scene("scene");
    bool refused = false;
    auto selfClosing = [&]() -> Task<void> {
        co_await NextFrame();
        try {
            // Closing would destroy the very frame that is running this line, so it is refused
            // with an exception and the task goes on to its end.
            scene.Close();
        } catch (const TaskMisuse&) {
            refused = true;
        }
    };
    {
        Scope::Use use(scene);
        Spawn(selfClosing());
    }
    loop.Step(0.1f);
    EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace engine
