#include "engine/ModelTemplate.h"

#include "engine/Node.h"

#include <stdexcept>

namespace engine {

Node& ModelTemplate::Instantiate(Node& parent, glm::vec3 position, glm::quat rotation) const {
    if (!_build) throw std::logic_error("model template '" + _name + "' has no builder");
    Node& root = parent.CreateChild(_name);
    try {
        _build(root);
    } catch (...) {
        // A half-built model is not left in the scene.
        root.DestroyImmediate();
        throw;
    }
    root.SetPosition(position);
    root.SetRotation(rotation);
    return root;
}

}  // namespace engine
