#pragma once
// engine::Node: one object of the scene graph. A node has a name, one parent (roots have none), an
// ordered list of children it owns, a local position, rotation (quaternion) and scale, an active
// flag, a render layer and typed components. World transforms are derived through the parents and
// cached. Nodes are destroyed by request (Destroy), never by their users directly.
#include "engine/Component.h"
#include "engine/NodeHandle.h"
#include "engine/Space.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Node : public std::enable_shared_from_this<Node> {
    struct Private {};

public:
    // A root; its owner (a scene, the frame loop, a test) keeps it alive.
    static std::shared_ptr<Node> CreateRoot(std::string name);
    Node(Private, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // A new child at the end of the children, at the parent's place (identity local transform).
    Node& CreateChild(std::string name);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    NodeHandle Handle() { return NodeHandle(*this); }

    // --- hierarchy
    Node* Parent() const { return _parent; }
    Node& Root();
    std::size_t ChildCount() const { return _children.size(); }
    Node& Child(std::size_t index) const;
    // The first direct child of that name, or null.
    Node* FindChild(std::string_view name) const;
    // A descendant by a path of names separated by "/", or null.
    Node* Find(std::string_view path) const;
    // The first node of that name anywhere below this one (depth first, children in order), or
    // null; this node itself is not looked at.
    Node* FindDescendant(std::string_view name) const;
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    bool IsDescendantOf(const Node& ancestor) const;
    // Moves this node under `parent`; with worldPositionStays it keeps its world position,
    // rotation and (as far as the new parent's scale allows) scale. Roots cannot be moved.
    void SetParent(Node& parent, bool worldPositionStays = true);

    // Iteration over the children that fails loudly (std::logic_error) when the children change
    // while it runs; copy the list first (ChildList) to change it while walking.
    class ChildRange;
    ChildRange Children() const;
    std::vector<Node*> ChildList() const;

    // --- local transform
    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(glm::vec3 position);
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(glm::quat rotation);
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(glm::vec3 scale);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    // --- world transform
    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    // World scale as the product of the local scales (exact for unrotated or uniform scales).
    glm::vec3 LossyScale() const;
    const glm::mat4& LocalToWorldMatrix() const;
    const glm::mat4& WorldToLocalMatrix() const;

    glm::vec3 TransformPoint(glm::vec3 point) const;
    glm::vec3 InverseTransformPoint(glm::vec3 point) const;
    // Directions turn with the rotation only; vectors are also scaled.
    glm::vec3 TransformDirection(glm::vec3 direction) const;
    glm::vec3 InverseTransformDirection(glm::vec3 direction) const;
    glm::vec3 TransformVector(glm::vec3 vector) const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    // The node's own -Z axis in world space (the way a camera looks).
    glm::vec3 Forward() const;

    // Moves by `translation`, along the world axes or the node's own (rotation applied, no scaling).
    void Translate(glm::vec3 translation, Space relativeTo = Space::Self);
    // Turns by Euler angles in degrees (z, then x, then y), about the world axes or the node's own.
    void Rotate(glm::vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(glm::vec3 axis, float degrees, Space relativeTo = Space::Self);
    // Turns so that Forward points at `target`.
    void LookAt(glm::vec3 target, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    // --- state
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    // --- components
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    std::size_t ComponentCount() const { return _components.size(); }
    Component& ComponentAt(std::size_t index) const { return *_components[index]; }

    // --- destruction
    // Destroys the node and its subtree `delay` seconds of frame time from now; 0 means at the
    // end of this frame. Until then it stays a child of its parent. A second request keeps the
    // earlier time. Without a frame loop the node goes at once. Roots go with their owner.
    void Destroy(float delay = 0);
    bool IsDestroyRequested() const { return _destroyRequested; }

    // Runs the disable and destroy calls and detaches the node from its parent now. For the frame
    // loop's flush and for owners of roots; game code calls Destroy.
    void DestroyImmediate();

private:
    friend class Component;
    template <typename T>
    friend void CollectComponents(const Node&, std::vector<T*>&, bool, bool);

    void MarkDirty();
    void UpdateWorld() const;
    void RefreshActive(bool parentActive);
    void RunDestroyCalls();
    void AttachComponent(std::unique_ptr<Component> component);
    static glm::mat4 Compose(glm::vec3 position, glm::quat rotation, glm::vec3 scale);

    std::string _name;
    Node* _parent = nullptr;
    std::vector<std::shared_ptr<Node>> _children;
    std::uint64_t _childrenVersion = 0;
    std::vector<std::unique_ptr<Component>> _components;

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};

    mutable glm::mat4 _world{1.0f};
    mutable glm::mat4 _worldInverse{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _worldDirty = true;
    mutable bool _inverseDirty = true;

    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    int _layer = 0;
    bool _destroyRequested = false;
    bool _destroyCallsDone = false;
};

class Node::ChildRange {
public:
    class Iterator {
    public:
        Iterator(const Node* node, std::size_t index, std::uint64_t version)
            : _node(node), _index(index), _version(version) {}
        Node& operator*() const;
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return _index != other._index; }

    private:
        const Node* _node;
        std::size_t _index;
        std::uint64_t _version;
    };
    explicit ChildRange(const Node* node) : _node(node), _version(node->_childrenVersion) {}
    Iterator begin() const { return Iterator(_node, 0, _version); }
    Iterator end() const { return Iterator(_node, _node->_children.size(), _version); }

private:
    const Node* _node;
    std::uint64_t _version;
};

// Quaternion from Euler angles in degrees, applied z first, then x, then y.
glm::quat EulerDegrees(glm::vec3 degrees);
// Euler angles in degrees (each in [0, 360)) that EulerDegrees turns back into `rotation`.
glm::vec3 ToEulerDegrees(glm::quat rotation);

template <typename T, typename... Args>
T& Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    AttachComponent(std::move(component));
    return added;
}

template <typename T>
T* Node::GetComponent() const {
    for (const auto& component : _components)
        if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    return nullptr;
}

template <typename T>
void CollectComponents(const Node& node, std::vector<T*>& found, bool includeInactive, bool firstOnly) {
    if (!includeInactive && !node._activeInHierarchy) return;
    for (const auto& component : node._components)
        if (auto* typed = dynamic_cast<T*>(component.get())) {
            found.push_back(typed);
            if (firstOnly) return;
        }
    for (const auto& child : node._children) {
        CollectComponents(*child, found, includeInactive, firstOnly);
        if (firstOnly && !found.empty()) return;
    }
}

template <typename T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectComponents(*this, found, includeInactive, true);
    return found.empty() ? nullptr : found.front();
}

template <typename T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectComponents(*this, found, includeInactive, false);
    return found;
}

}  // namespace engine
