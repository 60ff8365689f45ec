/*
 * Checks what one step of the frame loop does and in which order: posted work, component updates,
 * tasks waiting for the next frame, destruction of nodes, then presenting. The tests drive the
 * loop by hand with Step and a chosen frame length, except for the one that lets Run pace itself.
 * Components, tasks and callbacks write into shared logs or counters, which show both the order of
 * calls and the frame in which they came. Further cases cover failures inside a frame, time, scene
 * switches, scopes and pointer input.
 */
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Writes its frame calls into a shared log.
struct Probe : Component {
    explicit Probe(std::vector<std::string>& log) : log(log) {}
    std::vector<std::string>& log;
    void Start() override { log.push_back("start"); }
    void Update() override { log.push_back("update"); }
    void OnEnable() override { log.push_back("enable"); }
    void OnDisable() override { log.push_back("disable"); }
    void OnDestroy() override { log.push_back("destroy"); }
};

Task<void> LogNextFrame(std::vector<std::string>& log) {
    co_await NextFrame();
    log.push_back("resume");
}

TEST(FrameLoopTest, AFrameRunsPostedWorkUpdatesResumesDestroysAndPresentsInThatOrder) {
    std::vector<std::string> log;  // outlives the loop, whose nodes write into it when they go
    FrameLoop loop;
    Node& node = loop.ProcessRoot().CreateChild("probe");
    node.AddComponent<Probe>(log);
    Node& doomed = loop.ProcessRoot().CreateChild("doomed");
    doomed.AddComponent<Probe>(log);
    doomed.SetActive(false);
    // Drops the enable and disable lines of the setup. The doomed node is inactive from here on,
    // so it adds neither start nor update, and no second disable, only its destroy.
    log.clear();
    Spawn(LogNextFrame(log));
    loop.Post([&] {
        log.push_back("posted");
        // Requested before the updates, yet carried out after the resumes: Destroy only marks the
        // node, and the frame removes it near its end.
        doomed.Destroy();
    });
    loop.SetPresenter([&] { log.push_back("present"); });
    loop.Step(1.0f / 60);
    EXPECT_THAT(log, testing::ElementsAre("posted", "start", "update", "resume", "destroy", "present"));
    EXPECT_EQ(loop.ProcessRoot().ChildCount(), 1u);
}

// Destroys another node at once from its update.
struct Destroyer : Component {
    Node* victim = nullptr;
    void Update() override {
        // The pointer is cleared before the node goes, so a later update does not reach for a
        // destroyed node.
        if (victim != nullptr) std::exchange(victim, nullptr)->DestroyImmediate();
    }
};

TEST(FrameLoopTest, ANodeDestroyedAtOnceDuringTheUpdatesIsNotUpdatedAfterwards) {
    std::vector<std::string> log;
    FrameLoop loop;
    // The destroyer is created first, and the test relies on it being updated first. If the
    // victim's child had its turn before, the log would also hold start and update.
    auto& destroyer = loop.ProcessRoot().CreateChild("destroyer").AddComponent<Destroyer>();
    Node& victim = loop.ProcessRoot().CreateChild("victim");
    victim.CreateChild("child").AddComponent<Probe>(log);
    destroyer.victim = &victim;
    loop.Step(0.1f);
    EXPECT_THAT(log, testing::ElementsAre("enable", "disable", "destroy"));
    EXPECT_EQ(loop.ProcessRoot().ChildCount(), 1u);
}

TEST(FrameLoopTest, WorkPostedFromOtherThreadsRunsOnTheStepInArrivalOrder) {
    FrameLoop loop;
    std::vector<int> order;
    // The thread holds the queue itself and not the loop. The posted lambdas run later on the
    // stepping thread, so the vector needs no lock, and the join makes the check for emptiness
    // free of a race.
    std::thread poster([queue = loop.Queue(), &order] {
        for (int i = 0; i < 100; ++i) queue->Post([i, &order] { order.push_back(i); });
    });
    poster.join();
    EXPECT_TRUE(order.empty());
    // A frame of length zero is valid and still runs the posted work.
    loop.Step(0);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(FrameLoopTest, AFailingPieceOfWorkDoesNotStopTheRest) {
    FrameLoop loop;
    int ran = 0;
    loop.Post([] { throw std::runtime_error("bad frame"); });
    loop.Post([&] { ++ran; });
    loop.Step(0);
    EXPECT_EQ(ran, 1);
}

// Throws something that is no std::exception from the frame call it is told to.
struct Thrower : Component {
    explicit Thrower(std::string when) : when(std::move(when)) {}
    std::string when;
    void Throw(const char* call) const {
        if (when == call) throw 42;
    }
    void Start() override { Throw("start"); }
    void Update() override { Throw("update"); }
    void OnDisable() override { Throw("disable"); }
    void OnDestroy() override { Throw("destroy"); }
};

TEST(FrameLoopTest, AnythingThrownAtADispatchPointIsLoggedAndLaterFramesStillRun) {
    // The first four names match a call of the Thrower. The last three match none, so there the
    // component stays quiet and the exception comes from a callback set up below.
    for (const std::string when : {"start", "update", "disable", "destroy", "registered", "posted", "present"}) {
        FrameLoop loop;
        std::vector<std::string> errors;
        Log::Capture capture([&](spdlog::level::level_enum level, const std::string& line) {
            if (level == spdlog::level::err) errors.push_back(line);
        });
        Node& node = loop.ProcessRoot().CreateChild("thrower");
        node.AddComponent<Thrower>(when);
        // Requested before the first step, so that OnDisable and OnDestroy run inside it, at its
        // end.
        if (when == "disable" || when == "destroy") node.Destroy();
        if (when == "registered") loop.AddUpdate(loop.ProcessScope(), [] { throw 42; });
        if (when == "posted") loop.Post([] { throw 42; });
        if (when == "present") loop.SetPresenter([] { throw 42; });
        int resumed = 0;
        // The counter is a parameter and not a capture: the lambda is a temporary that is gone
        // after this statement, while the coroutine's frame keeps its parameters across the waits.
        Spawn([](int& count) -> Task<void> {
            for (;;) {
                co_await NextFrame();
                ++count;
            }
        }(resumed));
        EXPECT_NO_THROW(loop.Step(0.1f)) << when;
        // The mark for being inside a frame has to be taken back even when something in the frame
        // threw.
        EXPECT_FALSE(loop.InFrame()) << when;
        EXPECT_NO_THROW(loop.Step(0.1f)) << when;
        // One resume in each of the two frames, so the failure did not cost the waiting task its
        // turn.
        EXPECT_EQ(resumed, 2) << when;
        EXPECT_THAT(errors, testing::Contains(testing::HasSubstr("unknown error"))) << when;
    }
}

TEST(FrameLoopTest, FrameTimeAdvancesOnlyThroughStepsAndRealTimeOnlyByTheClock) {
    double now = 100.0;
    // The clock is handed in, and real time counts from the loop's creation: 100 reads as 0 and
    // 103 as 3. Frame time is the sum of the steps, 0.25 + 0.25.
    FrameLoop loop([&] { return now; });
    EXPECT_EQ(loop.DeltaTime(), 0.0f);
    loop.Step(0.25f);
    loop.Step(0.25f);
    EXPECT_FLOAT_EQ(loop.DeltaTime(), 0.25f);
    EXPECT_DOUBLE_EQ(loop.Time(), 0.5);
    EXPECT_EQ(loop.FrameCount(), 2u);
    EXPECT_DOUBLE_EQ(loop.RealTime(), 0.0);
    now = 103.0;
    EXPECT_DOUBLE_EQ(loop.RealTime(), 3.0);
    EXPECT_DOUBLE_EQ(loop.Time(), 0.5);
    // A negative length is refused, while zero is accepted.
    EXPECT_THROW(loop.Step(-1), std::invalid_argument);
}

TEST(FrameLoopTest, RunPacesFramesByTheTargetRateUntilQuit) {
    FrameLoop loop;
    // 200 frames a second leave 5 ms for each gap, so 19 gaps take 95 ms; the check below asks for
    // 90 ms to leave some room.
    loop.SetTargetFrameRate(200);
    loop.SetVSync(false);
    int frames = 0;
    loop.SetPresenter([&] {
        if (++frames == 20) loop.Quit();
    });
    loop.Run();
    EXPECT_EQ(frames, 20);
    // 19 paced gaps of 5 ms at least.
    EXPECT_GE(loop.RealTime(), 0.09);
    EXPECT_GT(loop.Time(), 0.0);
}

TEST(FrameLoopTest, ScenesSwitchAtTheFrameBoundaryAndTheProcessScopeSurvives) {
    std::vector<std::string> log;  // outlives the loop, whose nodes write into it when they go
    FrameLoop loop;
    int built = 0;
    loop.RegisterScene(0, [&](Scene& scene) {
        ++built;
        scene.Root().CreateChild("login").AddComponent<Probe>(log);
        Spawn(LogNextFrame(log));
    });
    loop.RegisterScene(1, [&](Scene& scene) { scene.Root().CreateChild("hall"); });
    Node& kept = loop.ProcessRoot().CreateChild("connection");
    int processResumes = 0;
    // The lambda is kept in a variable because the coroutine reaches its captures through the
    // lambda object each time it resumes.
    auto processWork = [&]() -> Task<void> {
        for (;;) {
            co_await NextFrame();
            ++processResumes;
        }
    };
    Spawn(processWork());

    loop.LoadScene(0);  // between frames: when the next frame begins
    // Loading only records the request; -1 stands for no active scene.
    EXPECT_EQ(loop.ActiveSceneIndex(), -1);
    loop.Step(0.1f);
    EXPECT_EQ(loop.ActiveSceneIndex(), 0);
    EXPECT_EQ(built, 1);
    EXPECT_THAT(log, testing::ElementsAre("enable", "start", "update"));  // the builder's wait is for the next frame
    log.clear();
    // Asked for inside the frame, the switch comes at the end of this same step, not at the start
    // of the next.
    loop.Post([&] { loop.LoadScene(1); });
    loop.Step(0.1f);
    // The old scene ran its whole last frame, then went.
    EXPECT_THAT(log, testing::ElementsAre("update", "resume", "disable", "destroy"));
    EXPECT_EQ(loop.ActiveSceneIndex(), 1);
    EXPECT_NE(loop.ActiveScene()->Root().FindChild("hall"), nullptr);
    EXPECT_EQ(kept.Name(), "connection");
    loop.Step(0.1f);
    // Three steps, three resumes: work spawned outside the scenes is not ended by the switch.
    EXPECT_EQ(processResumes, 3);
    // An index that was never registered fails at the call itself, not later at the boundary.
    EXPECT_THROW(loop.LoadScene(9), TaskMisuse);
}

TEST(FrameLoopTest, ABuilderAskingForAnotherSceneGetsItAtTheNextBoundary) {
    FrameLoop loop;
    std::vector<std::string> log;
    loop.RegisterScene(0, [&](Scene&) {
        log.push_back("build 0");
        loop.LoadScene(1);
        log.push_back("built 0");  // the scene being built is not pulled away under its builder
    });
    loop.RegisterScene(1, [&](Scene&) { log.push_back("build 1"); });
    loop.AddUpdate(loop.ProcessScope(), [&] { log.push_back("frame"); });
    loop.LoadScene(0);
    loop.Step(0.1f);  // scene 0 at the start of the frame, scene 1 at its end
    EXPECT_THAT(log, testing::ElementsAre("build 0", "built 0", "frame", "build 1"));
    EXPECT_EQ(loop.ActiveSceneIndex(), 1);
}

TEST(FrameLoopTest, RegisteredUpdatesRunEveryFrameWhileTheirScopeIsOpen) {
    FrameLoop loop;
    int calls = 0;
    {
        Scope scene("scene");
        loop.AddUpdate(scene, [&] { ++calls; });
        loop.Step(0.1f);
        loop.Step(0.1f);
    }
    // The scope was closed by its destructor at the end of the block, so this frame no longer
    // calls the update.
    loop.Step(0.1f);
    EXPECT_EQ(calls, 2);
}

TEST(FrameLoopTest, PointerEdgesLastOneFrame) {
    FrameLoop loop;
    loop.Input().PressPointer({10, 20});
    loop.Step(0.1f);
    EXPECT_TRUE(loop.Input().PointerDown());
    EXPECT_TRUE(loop.Input().PointerHeld());
    // The step that follows ends the down edge, while the held state lasts until the release.
    loop.Step(0.1f);
    EXPECT_FALSE(loop.Input().PointerDown());
    EXPECT_TRUE(loop.Input().PointerHeld());
    loop.Input().ReleasePointer({12, 20});
    loop.Step(0.1f);
    EXPECT_TRUE(loop.Input().PointerUp());
    EXPECT_FALSE(loop.Input().PointerHeld());
    EXPECT_EQ(loop.Input().PointerPosition(), glm::vec2(12, 20));
}

}  // namespace
}  // namespace engine
