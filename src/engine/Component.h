#pragma once
// Behaviour attached to a node. The frame loop calls Start once before the first Update, Update
// every frame while the component is enabled and its node active in the hierarchy, OnEnable and
// OnDisable when that changes, and OnDestroy when the node is destroyed. Owned by its node.
namespace engine {

class Node;
class FrameLoop;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *_node; }
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

protected:
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class FrameLoop;

    Node* _node = nullptr;
    bool _enabled = true;
    bool _started = false;
    bool _destroyed = false;
};

}  // namespace engine
