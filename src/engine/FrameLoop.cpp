/*
 * Runs the game on one thread, frame by frame. A step advances the clock, makes the waiting tasks
 * due, drains the posted calls, runs component and registered updates, resumes the due tasks,
 * destroys the requested nodes and presents, in that order. Scenes are switched only near the
 * start of a step or at its very end, never between updates. Each scene, like the process tree,
 * has a scope that is current while its components update and is closed only after its nodes are
 * destroyed.
 */
#include "engine/FrameLoop.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TaskErrors.h"
#include "engine/detail/PromiseBase.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

namespace engine {
namespace {

// Each loop remembers the one it replaces and puts it back in its destructor, so nested loops on a
// thread must end in reverse order of creation.
thread_local FrameLoop* currentLoop = nullptr;

// The longest frame time handed to the game in Run: a stall must not turn into a jump.
constexpr double maximumRunDelta = 1.0 / 3.0;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void GuardedCall(const char* what, const std::function<void()>& call) { CatchAndLog(call, "{} failed: {}", what); }

// Clears the loop's "in frame" flag however the frame ends.
class InFrameFlag {
public:
    explicit InFrameFlag(bool& flag) : _flag(flag) { _flag = true; }
    ~InFrameFlag() { _flag = false; }
    InFrameFlag(const InFrameFlag&) = delete;
    InFrameFlag& operator=(const InFrameFlag&) = delete;

private:
    bool& _flag;
};

}  // namespace

struct FrameLoop::RegisteredUpdate {
    // Shared, so an update that registers another cannot invalidate the one running.
    std::shared_ptr<BoundCallback<std::function<void()>>> update;
};

struct FrameLoop::PendingDestroy {
    NodeHandle node;
    double due;
};

FrameLoop::FrameLoop(RealClock realClock)
    : _realClock(realClock ? std::move(realClock) : RealClock(SteadySeconds)),
      _queue(std::make_shared<PostQueue>()),
      _processRoot(Node::CreateRoot("Process")),
      _input(std::make_unique<engine::Input>()) {
    _realStart = _realClock();
    _previousLoop = currentLoop;
    currentLoop = this;
    _previousScope = Scope::Current();
    detail::SetCurrentScope(&_processScope);
}

FrameLoop::~FrameLoop() {
    {
        // The trees are destroyed while this loop is still current and the process scope still
        // open, so OnDestroy code can use both. The scene goes before the process tree.
        Scope::Use use(_processScope);
        UnloadScene();
        _processRoot->DestroyImmediate();
        _processRoot.reset();
    }
    _processScope.Close();
    _waiting.Clear();
    _due.Clear();
    currentLoop = _previousLoop;
    detail::SetCurrentScope(_previousScope);
}

FrameLoop* FrameLoop::Current() { return currentLoop; }

FrameLoop& FrameLoop::Instance() {
    if (currentLoop == nullptr) throw TaskMisuse("no frame loop runs on this thread");
    return *currentLoop;
}

double FrameLoop::RealTime() const { return _realClock() - _realStart; }

Node& FrameLoop::ProcessRoot() { return *_processRoot; }

// The task waits in _waiting until the next Step moves that list to _due.
void FrameLoop::ScheduleNextFrame(detail::PromiseBase& promise) {
    promise.running = false;
    _waiting.PushBack(promise.frameHook);
}

// Joins _due directly, so a task added before or while ResumeDue empties the list still runs in
// this frame. One added later, during destruction or presenting, runs in the next.
void FrameLoop::ResumeThisFrame(detail::PromiseBase& promise) {
    promise.running = false;
    _due.PushBack(promise.frameHook);
}

void FrameLoop::AddUpdate(Scope& scope, std::function<void()> update) {
    _updates.push_back(RegisteredUpdate{
        std::make_shared<BoundCallback<std::function<void()>>>(scope.Bind(std::move(update)))});
}

void FrameLoop::Step(float deltaTime) {
    // Written as a negation so that NaN is refused too; a zero-length frame is allowed.
    if (!(deltaTime >= 0)) throw std::invalid_argument("a frame cannot last a negative time");
    // A nested step would clear _componentScratch while RunUpdates is still going through it.
    if (_inFrame) throw TaskMisuse("FrameLoop::Step was called from inside a frame");
    const InFrameFlag inFrame(_inFrame);
    Scope::Use frameScope(_processScope);
    _deltaTime = deltaTime;
    _time += deltaTime;
    ++_frameCount;
    // Whatever waited before this frame began is resumed in it; what waits from now on, next frame.
    _due.SpliceBack(_waiting);
    // A scene asked for between frames; what its builder starts waits for the next frame.
    if (_requestedScene) SwitchScene();
    _input->BeginFrame();

    _queue->Drain();
    RunUpdates();
    ResumeDue();
    // Coming after updates and tasks, this lets a node stay usable for the rest of the frame that
    // asked for its destruction, yet be gone before presenting.
    FlushDestroyed();
    if (_presenter) GuardedCall("Presenting the frame", _presenter);
    if (_requestedScene) SwitchScene();
}

void FrameLoop::Run() {
    _quit = false;
    double last = _realClock();
    while (!_quit) {
        const double start = _realClock();
        // The lower bound matters because Step throws on a negative time. A stall of ten seconds
        // reaches the game as a third of a second.
        Step(static_cast<float>(std::clamp(start - last, 0.0, maximumRunDelta)));
        last = start;
        if (!_vsync && _targetFrameRate > 0) {
            // Counts from the start of the frame, so the work done is part of the interval: at a
            // target of 50, a frame that took 5 ms sleeps for about 15 ms.
            const double next = start + 1.0 / _targetFrameRate;
            const double wait = next - _realClock();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
}

void FrameLoop::RunUpdates() {
    // Components: collected first, so that nodes made or moved by an update are safe; a component
    // added in this frame is first updated in the next one.
    std::vector<Component*>& scratch = _componentScratch;
    const auto walk = [](auto& self, Node& node, std::vector<Component*>& out) -> void {
        if (!node.ActiveInHierarchy()) return;
        for (std::size_t i = 0; i < node.ComponentCount(); ++i) out.push_back(&node.ComponentAt(i));
        for (std::size_t i = 0; i < node.ChildCount(); ++i) self(self, node.Child(i), out);
    };
    // Collects and updates one tree before the next is collected, so the scene's list already
    // reflects what process components did to it in this frame.
    const auto updateTree = [&](Node& root, Scope& scope) {
        const std::size_t begin = scratch.size();
        walk(walk, root, scratch);
        Scope::Use use(scope);
        for (std::size_t i = begin; i < scratch.size(); ++i) {
            Component* component = scratch[i];
            // Checked again at its turn: ForgetComponentsOf may have nulled the entry, or an
            // earlier update may have disabled the component or its node.
            if (component == nullptr || !component->IsActiveAndEnabled()) continue;
            CatchAndLog(
                [component] {
                    if (!component->_started) {
                        // Set before the call, so a Start that throws is not repeated; Update
                        // follows from the next frame.
                        component->_started = true;
                        component->Start();
                        if (!component->IsActiveAndEnabled()) return;
                    }
                    component->Update();
                },
                "Update of a component on '{}' failed: {}", component->GetNode().Name());
        }
    };
    scratch.clear();
    updateTree(*_processRoot, _processScope);
    if (_scene) updateTree(_scene->Root(), _scene->GetScope());
    scratch.clear();

    // Registered updates; those whose scope closed are dropped.
    std::erase_if(_updates, [](const RegisteredUpdate& entry) { return !entry.update->IsAlive(); });
    // The count is taken first, so an update registered by one of these waits for the next frame.
    for (std::size_t i = 0, count = _updates.size(); i < count; ++i) {
        const std::shared_ptr<BoundCallback<std::function<void()>>> update = _updates[i].update;
        CatchAndLog(*update, "A per-frame update failed: {}");
    }
}

void FrameLoop::ResumeDue() {
    while (detail::ListHook* hook = _due.Front()) {
        // Unlinking and marking as running come before the resume, because the task may schedule
        // itself again at once, which links the same hook and clears the flag. The loop rereads
        // the front for the same reason.
        hook->Unlink();
        detail::PromiseBase& promise = *static_cast<detail::PromiseHook*>(hook)->promise;
        promise.running = true;
        Scope::Use use(promise.scope);
        promise.self.resume();
    }
}

// Entries are nulled, not erased, so the indices RunUpdates is using stay right. It must run while
// the components still exist, since each is asked for its node.
void FrameLoop::ForgetComponentsOf(const Node& node) {
    for (Component*& component : _componentScratch)
        if (component != nullptr) {
            const Node& owner = component->GetNode();
            if (&owner == &node || owner.IsDescendantOf(node)) component = nullptr;
        }
}

void FrameLoop::RequestDestroy(Node& node, float delay) {
    if (node.IsDestroyRequested()) {
        // The earlier time stands unless this request is sooner.
        const double due = _time + std::max(0.0f, delay);
        // At time 10, a node due at 15 and requested again with a delay of 2 becomes due at 12; a
        // delay of 8 changes nothing.
        for (auto& pending : _destroyLater)
            if (pending.node.Get() == &node && due < pending.due) pending.due = due;
        if (delay <= 0) _destroyNow.push_back(PendingDestroy{NodeHandle(node), _time});
        return;
    }
    if (delay <= 0)
        _destroyNow.push_back(PendingDestroy{NodeHandle(node), _time});
    else
        _destroyLater.push_back(PendingDestroy{NodeHandle(node), _time + delay});
}

void FrameLoop::FlushDestroyed() {
    if (!_destroyLater.empty()) {
        for (auto& pending : _destroyLater)
            if (pending.due <= _time) _destroyNow.push_back(pending);
        std::erase_if(_destroyLater, [this](const PendingDestroy& pending) { return pending.due <= _time; });
    }
    // Destroy calls may request more destruction; that goes in this frame as well.
    while (!_destroyNow.empty()) {
        // The swap lets requests made during destruction land in a list that is not being
        // iterated; the outer loop picks them up in another round. Duplicate requests do no harm,
        // as the handle of a destroyed node gives null.
        _destroyScratch.swap(_destroyNow);
        for (auto& pending : _destroyScratch)
            if (Node* node = pending.node.Get()) node->DestroyImmediate();  // a node already gone is skipped
        _destroyScratch.clear();
    }
}

void FrameLoop::RegisterScene(int index, std::function<void(Scene&)> builder) {
    _builders[index] = std::move(builder);
}

void FrameLoop::LoadScene(int index) {
    if (!_builders.contains(index)) throw TaskMisuse("scene " + std::to_string(index) + " has no builder");
    // Only notes the wish, so the caller's scene stays intact until Step switches. A second call
    // before then replaces the first.
    _requestedScene = index;
}

Scope* FrameLoop::SceneScopeOf(Node& node) {
    Node& root = node.Root();
    if (_scene && &root == &_scene->Root()) return &_scene->GetScope();
    if (&root == _processRoot.get()) return &_processScope;
    return nullptr;
}

int FrameLoop::ActiveSceneIndex() const { return _scene ? _scene->Index() : -1; }

void FrameLoop::UnloadScene() {
    if (!_scene) return;
    {
        // Nodes are destroyed with the scene's scope current and open; closing it first would end
        // callbacks and tasks that OnDestroy may still rely on.
        Scope::Use use(_scene->GetScope());
        _scene->Root().DestroyImmediate();
    }
    _scene->GetScope().Close();
    _scene.reset();
}

void FrameLoop::SwitchScene() {
    // A request made by the builder waits for the next boundary.
    const int index = *_requestedScene;
    _requestedScene.reset();
    // The old scene is gone before the new one is made, so the two never coexist, and requesting
    // the active index rebuilds it from nothing.
    UnloadScene();
    _scene = std::make_unique<Scene>(index);
    Scope::Use use(_scene->GetScope());
    // If the builder throws, the error is logged and the scene stays active with whatever was
    // built by then.
    GuardedCall("Building a scene", [&] { _builders.at(index)(*_scene); });
}

}  // namespace engine
