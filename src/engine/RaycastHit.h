#pragma once
// Where a camera ray met a collider: the nearest hit of a ray cast.
#include "engine/NodeHandle.h"

#include <glm/vec3.hpp>

namespace engine {

class Collider;

struct RaycastHit {
    NodeHandle node;
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0;
};

}  // namespace engine
