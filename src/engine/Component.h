#pragma once
// Behaviour attached to a node. The frame loop calls Start once before the first Update, Update
// every frame while the component is enabled and its node active in the hierarchy, OnEnable and
// OnDisable when that changes, and OnDestroy when the node is destroyed. Owned by its node.
#include <memory>

namespace engine {

class Node;
class FrameLoop;
class Scope;

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *_node; }
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // A scope that closes when this component is destroyed, right after OnDestroy: bind the
    // callbacks and start the tasks that use the component in it (Lifetime().Bind(...),
    // Scope::Use). Made on first use as a child of the scope of the node's scene (or of the
    // process scope under the process root), so it closes with the scene at the latest; a node
    // of a root of its own gets a scope of its own.
    Scope& Lifetime();

protected:
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class FrameLoop;

    void EndLifetime();

    Node* _node = nullptr;
    std::unique_ptr<Scope> _lifetime;
    bool _enabled = true;
    bool _started = false;
    bool _destroyed = false;
};

}  // namespace engine
