#pragma once
// A template builds a node subtree (a tile model, the blank tile, the desk). Instantiating it
// under a parent at a world position and rotation is the one way models are made.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <string>

namespace engine {

class Node;

class ModelTemplate {
public:
    // `build` fills the new model's root (children, components, local scale).
    using Builder = std::function<void(Node& root)>;

    ModelTemplate() = default;
    ModelTemplate(std::string name, Builder build) : _name(std::move(name)), _build(std::move(build)) {}

    const std::string& Name() const { return _name; }
    bool IsEmpty() const { return !_build; }

    // A new model named after the template, last child of `parent`, its root at the world
    // `position` and `rotation`.
    Node& Instantiate(Node& parent, glm::vec3 position, glm::quat rotation) const;

private:
    std::string _name;
    Builder _build;
};

}  // namespace engine
