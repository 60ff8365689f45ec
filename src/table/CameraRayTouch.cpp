/*
 * When the pointer goes down, casts a ray from the camera through it and hands the tile it meets
 * to the game service, which decides what the tap means.
 */
#include "table/CameraRayTouch.h"

#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "session/MajService.h"
#include "table/MajBlockScript.h"

namespace scmj {

void CameraRayTouch::Update() {
    const engine::Input& input = engine::FrameLoop::Instance().Input();
    if (!input.PointerDown() || camera == nullptr) return;
    hit = camera->Raycast(camera->ScreenPointToRay(input.PointerPosition()));
    MajService* service = MajService::Instance;
    engine::Node* node = hit ? hit->node.Get() : nullptr;
    if (node == nullptr) {
        engine::Log::Trace("CameraRayTouch: hit nothing");
        if (service != nullptr) service->RemoveAllSelect();
        return;
    }
    engine::Log::Trace("CameraRayTouch: {0}", node->Name());
    auto* block = node->GetComponent<MajBlockScript>();
    // Hitting something other than an active tile leaves the selection alone; only a ray that
    // meets no node clears it.
    if (block == nullptr || !block->isActive || service == nullptr) return;
    service->trySelect(*block);
}

}  // namespace scmj
