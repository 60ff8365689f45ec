#pragma once
// An axis-aligned box in some node's own space.
#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

}  // namespace engine
