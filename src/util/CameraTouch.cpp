/*
 * Each frame of a drag computes the node's position afresh from the values stored at the press, so
 * rounding does not build up from frame to frame.
 */
#include "util/CameraTouch.h"

#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Node.h"

namespace scmj {

void CameraTouch::Update() {
    const engine::Input& input = engine::FrameLoop::Instance().Input();
    if (input.PointerDown()) {
        hit_position = glm::vec3(input.PointerPosition(), 0.0f);
        camera_position = GetNode().Position();
    }
    if (!input.PointerHeld()) return;
    current_position = glm::vec3(input.PointerPosition(), 0.0f);
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return;
    const float depth = camera_position.y;
    // Both points go through the camera as it stands this frame, so its own move since the press
    // cancels out in their difference.
    const glm::vec3 hitWorld = camera->ScreenToWorldPoint(glm::vec3(hit_position.x, hit_position.y, depth));
    const glm::vec3 currentWorld = camera->ScreenToWorldPoint(glm::vec3(current_position.x, current_position.y, depth));
    GetNode().SetPosition(camera_position - (currentWorld - hitWorld));
}

}  // namespace scmj
