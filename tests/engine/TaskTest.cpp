/*
 * Checks the life of a Task: it runs inside the call up to its first suspension, is resumed by
 * FrameLoop::Step, and keeps its value or error until someone awaits it or calls Get. Small
 * coroutines that last a given number of frames make the timing exact, and the tests compare logs
 * and results after a counted number of steps. The WhenAll tests combine such tasks and look at
 * when the whole ends and which result or error it gives. Except where its absence is the point, a
 * FrameLoop is created before the first task.
 */
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Task.h"
#include "engine/WhenAll.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Suspends once per frame asked for, so with 0 it has ended by the time the call returns.
Task<int> FramesThenValue(int frames, int value) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    co_return value;
}

// The error is kept in the task and not thrown at the caller, even with 0 frames, where it is
// raised inside the call.
Task<int> FramesThenThrow(int frames, std::string message) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    throw std::runtime_error(message);
}

// The log must outlive the task; the name is copied into the coroutine.
Task<void> Record(std::vector<std::string>& log, std::string name, int frames) {
    log.push_back(name + " start");
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    log.push_back(name + " end");
}

void StepFrames(FrameLoop& loop, int frames) {
    for (int i = 0; i < frames; ++i) loop.Step(1.0f / 60);
}

TEST(TaskTest, StartsInsideTheCallAndRunsUntilItsFirstSuspension) {
    FrameLoop loop;
    std::vector<std::string> log;
    Task<void> task = Record(log, "a", 1);
    EXPECT_THAT(log, testing::ElementsAre("a start"));
    EXPECT_FALSE(task.IsDone());
    loop.Step(1.0f / 60);
    EXPECT_THAT(log, testing::ElementsAre("a start", "a end"));
    EXPECT_TRUE(task.IsDone());
}

TEST(TaskTest, AwaitYieldsTheValueAndAFinishedTaskContinuesAtOnce) {
    FrameLoop loop;
    int result = 0;
    std::uint64_t resumedInFrame = 0;
    // Coroutine lambdas are named: their captures live in the closure, which must outlive the frame.
    auto body = [&]() -> Task<void> {
        Task<int> slow = FramesThenValue(2, 7);
        Task<int> done = FramesThenValue(0, 5);
        result = co_await done;  // already ended: no suspension
        result += co_await slow;
        resumedInFrame = loop.FrameCount();
    };
    Task<void> outer = body();
    // `done` has given its 5 inside the call. `slow` was started there too, so its 7 arrives in
    // frame 2 and makes 12.
    EXPECT_EQ(result, 5);
    StepFrames(loop, 2);
    EXPECT_EQ(result, 12);
    EXPECT_EQ(resumedInFrame, 2u);
    EXPECT_TRUE(outer.IsDone());
}

TEST(TaskTest, AwaitRaisesTheErrorOfTheAwaitedTask) {
    FrameLoop loop;
    std::string caught;
    auto body = [&]() -> Task<void> {
        try {
            co_await FramesThenThrow(1, "broken");
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
    };
    Task<void> outer = body();
    StepFrames(loop, 1);
    EXPECT_EQ(caught, "broken");
    // The error was caught inside the body, so the outer task ends normally.
    EXPECT_NO_THROW(outer.Get());
}

TEST(TaskTest, GetBeforeTheEndAndAwaitingTwiceAtOnceAreMisuse) {
    FrameLoop loop;
    Task<int> task = FramesThenValue(3, 1);
    EXPECT_THROW(task.Get(), TaskMisuse);
    auto awaitIt = [&]() -> Task<int> { co_return co_await task; };
    Task<int> first = awaitIt();
    Task<int> second = awaitIt();
    // `first` already waits on the task, so the second co_await throws inside its own coroutine
    // and the error shows up in second.Get. The first waiter is not disturbed.
    EXPECT_THROW(second.Get(), TaskMisuse);
    StepFrames(loop, 3);
    EXPECT_EQ(first.Get(), 1);
    // A default-constructed task has no coroutine behind it and so no result to give.
    EXPECT_THROW(Task<int>().Get(), TaskMisuse);
}

TEST(TaskTest, AnAwaitedTaskMayMoveWhileItIsAwaited) {
    FrameLoop loop;
    std::vector<Task<int>> tasks;
    tasks.push_back(FramesThenValue(2, 7));
    int result = 0;
    // The awaited task is an element of the vector. When the vector reallocates, the object
    // changes its address while the waiter is suspended, and the result must still arrive.
    auto body = [&]() -> Task<void> { result = co_await tasks.front(); };
    Task<void> waiter = body();
    for (int i = 0; i < 16; ++i) tasks.push_back(FramesThenValue(0, i));  // the vector grows and moves
    StepFrames(loop, 2);
    EXPECT_NO_THROW(waiter.Get());
    EXPECT_EQ(result, 7);
}

TEST(TaskTest, ATaskNobodyAwaitsKeepsRunningAndItsErrorIsLogged) {
    FrameLoop loop;
    std::vector<std::string> errors;
    Log::Capture capture([&](spdlog::level::level_enum level, const std::string& line) {
        if (level == spdlog::level::err) errors.push_back(line);
    });
    std::vector<std::string> log;
    Spawn(Record(log, "dropped", 2));
    Spawn(FramesThenThrow(1, "nobody listens"));
    // Spawned tasks are held by the loop's process scope until they end. One fails in frame 1 and
    // the other ends in frame 2, after which the count is 0.
    EXPECT_EQ(loop.ProcessScope().TaskCount(), 2u);
    StepFrames(loop, 2);
    EXPECT_THAT(log, testing::ElementsAre("dropped start", "dropped end"));
    EXPECT_THAT(errors, testing::ElementsAre(testing::HasSubstr("nobody listens")));
    EXPECT_EQ(loop.ProcessScope().TaskCount(), 0u);
}

TEST(TaskTest, AnErrorOfAnEndedTaskThatWasNeverReadIsLoggedWhenTheTaskIsDropped) {
    FrameLoop loop;
    std::vector<std::string> errors;
    Log::Capture capture([&](spdlog::level::level_enum level, const std::string& line) {
        if (level == spdlog::level::err) errors.push_back(line);
    });
    { Task<int> task = FramesThenThrow(0, "unread"); }
    {
        Task<int> task = FramesThenThrow(0, "read");
        // Get hands the error to the caller, so dropping this task logs nothing; only "unread" is
        // reported.
        EXPECT_THROW(task.Get(), std::runtime_error);
    }
    EXPECT_THAT(errors, testing::ElementsAre(testing::HasSubstr("unread")));
}

TEST(TaskTest, NextFrameResumesInTheFollowingFrameInArrivalOrder) {
    FrameLoop loop;
    std::vector<std::string> log;
    Spawn(Record(log, "a", 1));
    Spawn(Record(log, "b", 2));
    Spawn(Record(log, "c", 1));
    loop.Step(0.1f);
    // "b" waits again during this step. That new wait belongs to the next frame, so "b end" is not
    // in the log yet.
    EXPECT_THAT(log, testing::ElementsAre("a start", "b start", "c start", "a end", "c end"));
    loop.Step(0.1f);
    EXPECT_EQ(log.back(), "b end");
}

TEST(TaskTest, NextFrameWithoutAFrameLoopIsMisuse) {
    // With no loop alive, NextFrame throws inside the coroutine and Get passes the error on.
    auto task = []() -> Task<void> { co_await NextFrame(); }();
    EXPECT_THROW(task.Get(), TaskMisuse);
}

TEST(WhenAllTest, EndsWhenAllHaveEndedAndYieldsEveryResult) {
    FrameLoop loop;
    auto all = WhenAll(FramesThenValue(3, 1), FramesThenValue(1, 2), []() -> Task<void> { co_await NextFrame(); }());
    StepFrames(loop, 2);
    // The slowest part needs 3 frames, so after 2 the whole is still open although two parts have
    // ended.
    EXPECT_FALSE(all.IsDone());
    loop.Step(1.0f / 60);
    ASSERT_TRUE(all.IsDone());
    auto [a, b, c] = all.Get();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // A Task<void> has no value, so its place in the tuple is filled with std::monostate.
    EXPECT_EQ(c, std::monostate{});
}

TEST(WhenAllTest, WaitsForTheRestThenRaisesTheFirstErrorInArgumentOrder) {
    FrameLoop loop;
    std::vector<std::string> log;
    std::vector<Task<void>> tasks;
    tasks.push_back([]() -> Task<void> {
        // First in the list but failing later, in frame 2; the next one fails in frame 1. The
        // error raised is the one earliest in the list, not earliest in time, and only once "slow"
        // has ended in frame 4.
        co_await FramesThenThrow(2, "second to fail");
    }());
    tasks.push_back([]() -> Task<void> {
        co_await FramesThenThrow(1, "first to fail");
    }());
    tasks.push_back(Record(log, "slow", 4));
    auto all = WhenAll(std::move(tasks));
    StepFrames(loop, 3);
    EXPECT_FALSE(all.IsDone());
    loop.Step(1.0f / 60);
    ASSERT_TRUE(all.IsDone());
    EXPECT_EQ(log.back(), "slow end");
    try {
        all.Get();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "second to fail");
    }
}

TEST(WhenAllTest, CollectsValuesOfAList) {
    FrameLoop loop;
    std::vector<Task<int>> tasks;
    // The tasks end in reverse order, after 4, 3, 2 and 1 frames, while the results keep the order
    // of the list.
    for (int i = 0; i < 4; ++i) tasks.push_back(FramesThenValue(4 - i, i));
    auto all = WhenAll(std::move(tasks));
    StepFrames(loop, 4);
    EXPECT_THAT(all.Get(), testing::ElementsAre(0, 1, 2, 3));
}

}  // namespace
}  // namespace engine
