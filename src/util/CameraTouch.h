#pragma once
// Drags the camera node with the primary pointer so the scene follows the finger: the pointer's
// move, projected at the camera's height through the main camera, is taken off the position the
// node had when the press began.
#include "engine/Component.h"

#include <glm/vec3.hpp>

namespace scmj {

class CameraTouch : public engine::Component {
public:
    glm::vec3 hit_position{0.0f};      // pointer position when the press began
    glm::vec3 current_position{0.0f};  // pointer position now
    glm::vec3 camera_position{0.0f};   // the node's position when the press began

protected:
    void Update() override;
};

}  // namespace scmj
