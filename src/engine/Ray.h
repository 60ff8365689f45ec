/*
 * Holds a ray and the result of casting one; PointAt's argument is a true distance only while
 * `direction` has unit length.
 */
#pragma once
#include "engine/NodeHandle.h"

#include <glm/vec3.hpp>

namespace engine {

class Collider;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};  // unit length

    glm::vec3 PointAt(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    NodeHandle node;
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0;
};

}  // namespace engine
