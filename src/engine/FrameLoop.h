#pragma once
// engine::FrameLoop owns the main thread's frame. One frame, in this order:
//   1. drain the work posted by I/O threads, in arrival order;
//   2. run the per-frame updates (scene graph components, registered updates);
//   3. resume the tasks that waited for the next frame;
//   4. destroy the nodes whose destruction fell due in this frame;
//   5. present;
// then, at the frame boundary, switch scene when one was requested (a request made between frames
// is served when the next frame begins).
// Frame time (DeltaTime, Time) only advances through Step; real time is a separate clock. Tests
// drive the loop with Step(1.0f / 60); Run paces the application by the target frame rate.
// The loop is the current loop of the thread that made it (FrameLoop::Current()).
#include "engine/PostQueue.h"
#include "engine/Scope.h"
#include "engine/detail/HookList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {

class Node;
class Scene;
class Component;
class Input;
namespace detail {
struct PromiseBase;
}

class FrameLoop {
public:
    // Seconds since an arbitrary start; the steady clock unless a test hands in its own.
    using RealClock = std::function<double()>;

    explicit FrameLoop(RealClock realClock = {});
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // The loop of this thread, or null.
    static FrameLoop* Current();
    // The loop of this thread; misuse (TaskMisuse) when there is none.
    static FrameLoop& Instance();

    // Runs one frame of `deltaTime` seconds (not negative).
    void Step(float deltaTime);
    // Runs frames measured by the real clock until Quit, paced by the target frame rate (when
    // vertical sync is off; with it on the presenter's buffer swap paces the loop).
    void Run();
    void Quit() { _quit = true; }
    bool IsQuitting() const { return _quit; }

    // Frame time of the current (or last) frame in seconds; 0 before the first frame.
    float DeltaTime() const { return _deltaTime; }
    // Sum of all frame times.
    double Time() const { return _time; }
    // Real seconds since the loop was made.
    double RealTime() const;
    std::uint64_t FrameCount() const { return _frameCount; }
    // True while Step runs.
    bool InFrame() const { return _inFrame; }

    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetVSync(bool on) { _vsync = on; }
    bool VSync() const { return _vsync; }

    // Any thread: run `work` on the main thread at the start of a coming frame.
    void Post(std::function<void()> work) { _queue->Post(std::move(work)); }
    // For I/O threads that may outlive the loop.
    const std::shared_ptr<PostQueue>& Queue() const { return _queue; }

    // Lives as long as the loop; process-wide services start their tasks in it.
    Scope& ProcessScope() { return _processScope; }
    // Survives scene switches; nodes under it belong to the process.
    Node& ProcessRoot();

    // A per-frame update (step 2) that lasts as long as `scope` is open.
    void AddUpdate(Scope& scope, std::function<void()> update);

    // Scenes by index: `builder` fills a fresh scene (its scope is current while it runs).
    void RegisterScene(int index, std::function<void(Scene&)> builder);
    // Switches to scene `index` at the next frame boundary: the end of the current frame, or the
    // start of the next one when called between frames. The old scene's nodes are destroyed and
    // its scope closed, then the new one is built. An index without a builder is misuse.
    void LoadScene(int index);
    Scene* ActiveScene() { return _scene.get(); }
    // The scope of the tree `node` is in: the active scene's for its nodes, the process scope for
    // those under ProcessRoot, null for a node of a root of its own.
    Scope* SceneScopeOf(Node& node);
    int ActiveSceneIndex() const;

    // Step 5; headless runs have none.
    void SetPresenter(std::function<void()> present) { _presenter = std::move(present); }

    // Pointer input fed by the application (or a test) and read by components.
    engine::Input& Input() { return *_input; }

    // Tasks waiting for the next frame.
    std::size_t WaitingTasks() const { return _waiting.Size() + _due.Size(); }

    void ScheduleNextFrame(detail::PromiseBase& promise);
    // Resumes in step 3 of this frame, or of the next one when this frame's step 3 is over or
    // no frame runs (what a Signal's waiters get).
    void ResumeThisFrame(detail::PromiseBase& promise);

    // Scene graph hooks (engine/Node.cpp).
    void RequestDestroy(Node& node, float delay);
    // A subtree destroyed at once during the update step: its components are not updated.
    void ForgetComponentsOf(const Node& node);

private:
    struct RegisteredUpdate;
    struct PendingDestroy;

    void RunUpdates();
    void ResumeDue();
    void FlushDestroyed();
    void SwitchScene();
    void UnloadScene();

    RealClock _realClock;
    double _realStart = 0;
    float _deltaTime = 0;
    double _time = 0;
    std::uint64_t _frameCount = 0;
    bool _inFrame = false;
    bool _quit = false;
    int _targetFrameRate = 60;
    bool _vsync = false;

    std::shared_ptr<PostQueue> _queue;
    Scope _processScope{"process"};
    Scope* _previousScope = nullptr;
    FrameLoop* _previousLoop = nullptr;

    detail::HookList _waiting;  // awaited NextFrame since the current frame's step 3 began
    detail::HookList _due;      // resumed in this frame's step 3

    std::vector<RegisteredUpdate> _updates;
    std::vector<Component*> _componentScratch;  // reused by the update step: no allocation per frame
    std::shared_ptr<Node> _processRoot;
    std::unique_ptr<engine::Input> _input;

    std::vector<PendingDestroy> _destroyNow;
    std::vector<PendingDestroy> _destroyLater;
    std::vector<PendingDestroy> _destroyScratch;

    std::map<int, std::function<void(Scene&)>> _builders;
    std::unique_ptr<Scene> _scene;
    std::optional<int> _requestedScene;

    std::function<void()> _presenter;
};

}  // namespace engine
