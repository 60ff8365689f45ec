#include "table/TouchMouseDown.h"

#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "table/MajBlockScript.h"

namespace scmj {

void TouchMouseDown::Start() { _majBlock = GetNode().GetComponent<MajBlockScript>(); }

void TouchMouseDown::Update() {
    const engine::Input& input = engine::FrameLoop::Instance().Input();
    if (input.PointerDown() && !_pressed) {
        const engine::Camera* camera = engine::Camera::Main();
        if (camera == nullptr) return;
        const auto hit = camera->Raycast(camera->ScreenPointToRay(input.PointerPosition()));
        if (!hit || hit->node.Get() != &GetNode()) return;
        _pressed = true;
        if (_majBlock != nullptr) _majBlock->OnSelectChange(true);
        return;
    }
    if (_pressed && !input.PointerHeld()) {
        _pressed = false;
        if (_majBlock != nullptr) _majBlock->OnSelectChange(false);
    }
}

}  // namespace scmj
