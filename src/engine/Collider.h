#pragma once
// A box in the node's own space that camera rays can hit (touchable tiles, buttons on the table).
#include "engine/Component.h"

#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

class Collider : public Component {
public:
    Collider() = default;
    explicit Collider(Bounds box) : bounds(box) {}

    Bounds bounds;
};

}  // namespace engine
