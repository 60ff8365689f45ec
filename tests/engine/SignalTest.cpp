/*
 * Checks how coroutines waiting on a Signal are resumed through a FrameLoop. Set only schedules
 * the waiters, and the loop's next pass over scheduled work resumes them, so the tests read a
 * shared log before and after Step. Waiters belong to the scope they were spawned in and are
 * dropped with it. A loop is created before the signals and tasks that depend on it.
 */
#include "engine/FrameLoop.h"
#include "engine/NextFrame.h"
#include "engine/Scope.h"
#include "engine/Signal.h"
#include "engine/Task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// The name is taken by value because the coroutine outlives the call; signal and log are
// references and must outlive the wait.
Task<void> WaitAndLog(Signal& signal, std::vector<std::string>& log, std::string name) {
    co_await signal.Wait();
    log.push_back(name);
}

TEST(SignalTest, WaitersResumeOnTheLoopInTheFrameOfTheSetNeverInsideIt) {
    FrameLoop loop;
    Signal signal;
    std::vector<std::string> log;
    Task<void> first = WaitAndLog(signal, log, "first");
    Task<void> second = WaitAndLog(signal, log, "second");
    loop.Step(0.1f);
    EXPECT_TRUE(log.empty());
    // Set from posted work (step 1): the waiters resume in step 3 of the same frame.
    loop.Post([&] {
        signal.Set();
        log.push_back("set");
    });
    loop.Step(0.1f);
    // "set" comes first because Set returned before any waiter ran; the waiters follow in the
    // order they began to wait.
    EXPECT_THAT(log, testing::ElementsAre("set", "first", "second"));
    EXPECT_TRUE(first.IsDone() && second.IsDone());
    // Set between frames: resumed when the next frame runs.
    Signal later;
    Task<void> third = WaitAndLog(later, log, "third");
    later.Set();
    EXPECT_FALSE(third.IsDone());
    loop.Step(0.1f);
    EXPECT_TRUE(third.IsDone());
}

TEST(SignalTest, ASetSignalLetsAWaiterThroughAtOnceAndASecondSetDoesNothing) {
    FrameLoop loop;
    Signal signal;
    signal.Set();
    signal.Set();
    EXPECT_TRUE(signal.IsSet());
    std::vector<std::string> log;
    Task<void> waiter = WaitAndLog(signal, log, "through");
    // No Step is needed: waiting on a set signal does not suspend.
    EXPECT_TRUE(waiter.IsDone());
    EXPECT_THAT(log, testing::ElementsAre("through"));
}

TEST(SignalTest, AWaiterWhoseScopeClosedIsNeitherResumedNorTouched) {
    FrameLoop loop;
    auto signal = std::make_shared<Signal>();
    std::vector<std::string> log;
    auto scene = std::make_unique<Scope>("scene");
    {
        // Spawn ties the task to the scope in use, here "scene", so closing that scope drops the
        // waiter.
        Scope::Use use(*scene);
        Spawn(WaitAndLog(*signal, log, "scene"));
    }
    Task<void> kept = WaitAndLog(*signal, log, "process");
    scene.reset();
    signal->Set();
    loop.Step(0.1f);
    EXPECT_THAT(log, testing::ElementsAre("process"));
    // Closed after the set but before its frame: the scheduled resume is dropped as well.
    Signal second;
    auto other = std::make_unique<Scope>("other");
    {
        Scope::Use use(*other);
        Spawn(WaitAndLog(second, log, "other"));
    }
    second.Set();
    other.reset();
    loop.Step(0.1f);
    EXPECT_THAT(log, testing::ElementsAre("process"));
    // The dropped waiter leaves no entry behind in the loop.
    EXPECT_EQ(loop.WaitingTasks(), 0u);
}

TEST(SignalTest, ASignalDestroyedUnsetResumesItsWaitersWithCancellation) {
    FrameLoop loop;
    auto signal = std::make_unique<Signal>();
    std::vector<std::string> log;
    Task<void> waiter = WaitAndLog(*signal, log, "never");
    signal.reset();
    loop.Step(0.1f);
    ASSERT_TRUE(waiter.IsDone());
    // The cancellation is thrown out of the co_await, so the log line after it never runs.
    EXPECT_THROW(waiter.Get(), TaskCancelled);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace engine
