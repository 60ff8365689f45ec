#pragma once
// A loaded scene: its index, the scope its tasks and callbacks belong to, and the root of its
// nodes. Owned by the frame loop from build to unload.
#include "engine/Node.h"
#include "engine/Scope.h"

#include <memory>
#include <string>

namespace engine {

class Scene {
public:
    explicit Scene(int index)
        : _index(index), _scope("scene " + std::to_string(index)), _root(Node::CreateRoot("Scene")) {}

    int Index() const { return _index; }
    Scope& GetScope() { return _scope; }
    Node& Root() { return *_root; }
    const std::shared_ptr<Node>& RootPointer() const { return _root; }

private:
    int _index;
    Scope _scope;
    std::shared_ptr<Node> _root;
};

}  // namespace engine
