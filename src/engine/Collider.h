#pragma once
// A box in the node's own space that camera rays can hit (touchable tiles, buttons on the table).
#include "engine/Bounds.h"
#include "engine/Component.h"

namespace engine {

class Collider : public Component {
public:
    Collider() = default;
    explicit Collider(Bounds box) : bounds(box) {}

    Bounds bounds;
};

}  // namespace engine
