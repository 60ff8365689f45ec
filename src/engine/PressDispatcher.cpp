/*
 * Turns each frame's pointer input into OnPress and OnRelease calls, with _pressed carrying the
 * pressed node from one frame to the next. The release is handled before the press, so when an old
 * press ends and a new one starts in the same frame, the old node is released first.
 */
#include "engine/PressDispatcher.h"

#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Pressable.h"

namespace engine {

namespace {
template <typename Call>
void EachPressable(Node& node, Call&& call) {
    // Handlers may change the node's components; walk by index and re-check the count.
    for (std::size_t i = 0; i < node.ComponentCount(); ++i)
        if (auto* pressable = dynamic_cast<Pressable*>(&node.ComponentAt(i))) call(*pressable);
}
}  // namespace

void PressDispatcher::Update() {
    FrameLoop* loop = FrameLoop::Current();
    Camera* camera = GetNode().GetComponent<Camera>();
    if (loop == nullptr || camera == nullptr) return;
    const Input& input = loop->Input();
    if (input.PointerUp()) {
        if (Node* pressed = _pressed.Get()) EachPressable(*pressed, [](Pressable& p) { p.OnRelease(); });
        _pressed = {};
    }
    if (input.PointerDown()) {
        const auto hit = camera->Raycast(camera->ScreenPointToRay(input.PointerPosition()),
                                         std::numeric_limits<float>::infinity(), layerMask);
        Node* node = hit ? hit->node.Get() : nullptr;
        if (node == nullptr) return;
        // Stored before the handlers run, because OnPress may destroy the node. The handle then
        // tells whether the raw `node` may still be used for the release below.
        _pressed = *node;
        EachPressable(*node, [](Pressable& p) { p.OnPress(); });
        // A press and release within one frame's input is a whole tap.
        if (!input.PointerHeld() && _pressed.IsAlive()) {
            EachPressable(*node, [](Pressable& p) { p.OnRelease(); });
            _pressed = {};
        }
    }
}

}  // namespace engine
