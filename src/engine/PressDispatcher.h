#pragma once
// Sends presses and releases of the primary pointer to the node under it: when the pointer goes
// down, a ray from this node's camera finds the nearest collider and every Pressable component of
// that node gets OnPress; when the pointer goes up, the same components get OnRelease, unless
// their node is gone by then. A component of the camera's node.
#include "engine/Component.h"
#include "engine/NodeHandle.h"

#include <cstdint>

namespace engine {

class PressDispatcher : public Component {
public:
    // Colliders on these layers take presses.
    std::uint32_t layerMask = ~0u;

    // The node pressed now, or null.
    Node* Pressed() const { return _pressed.Get(); }

protected:
    void Update() override;

private:
    NodeHandle _pressed;
};

}  // namespace engine
