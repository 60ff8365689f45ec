/*
 * Keeps a tree of nodes in which parents own their children, and derives world transforms, active
 * state and component callbacks from it. Transform setters store local values and mark the cached
 * matrices of the subtree stale; getters rebuild them on demand, starting from the parent. World
 * setters convert through the parent and end in the same local setters. Activation and destruction
 * walk the subtree and call the components through a logging guard. Each change to a child list
 * also raises its version number, by which a running iteration notices the change.
 */
#include "engine/Node.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scope.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace engine {
namespace {

// Runs one component callback so that a failure is logged and the caller's loop can go on to the
// next component. The node's name is read before the call even when nothing fails, so the
// component must already be attached.
template <typename Call>
void Guarded(const Component& component, const char* what, Call&& call) {
    CatchAndLog(std::forward<Call>(call), "{} of a component on '{}' failed: {}", what, component.GetNode().Name());
}

}  // namespace

// --- handles

NodeHandle::NodeHandle(Node& node) : _node(node.weak_from_this()) {}

// Get gives null once the node is gone; dereferencing turns that into an exception, so callers who
// expect the node to disappear should test Get instead.
Node& NodeHandle::operator*() const {
    Node* node = Get();
    if (node == nullptr) throw std::logic_error("the node behind this handle was destroyed");
    return *node;
}

// --- components

void Component::SetEnabled(bool enabled) {
    // Setting the same value again makes no call, so OnEnable and OnDisable are not repeated by
    // redundant requests.
    if (_enabled == enabled) return;
    _enabled = enabled;
    // On an inactive node only the flag changes. RefreshActive reads it when the node becomes
    // active and calls OnEnable then.
    if (_node == nullptr || !_node->ActiveInHierarchy() || _destroyed) return;
    if (enabled)
        Guarded(*this, "OnEnable", [&] { OnEnable(); });
    else
        Guarded(*this, "OnDisable", [&] { OnDisable(); });
}

Component::Component() = default;
Component::~Component() = default;

// The scope is made on first use and then kept, so components that never ask for one cost nothing.
// It is placed under the scene's scope when the frame loop knows one for this node.
Scope& Component::Lifetime() {
    if (!_lifetime) {
        // Whatever scope happens to be current when this is first asked for (a button's handler,
        // another component's task) may close long before the component does.
        Scope* scene = nullptr;
        if (FrameLoop* loop = FrameLoop::Current(); loop != nullptr && _node != nullptr)
            scene = loop->SceneScopeOf(*_node);
        const std::string name = "component on " + (_node != nullptr ? _node->Name() : std::string("nothing"));
        _lifetime = scene != nullptr ? std::make_unique<Scope>(*scene, name) : std::make_unique<Scope>(name);
        // A component asked for its lifetime after destruction gets a scope that is already
        // closed, since EndLifetime will not run for it again.
        if (_destroyed) _lifetime->Close();
    }
    return *_lifetime;
}

void Component::EndLifetime() {
    if (_lifetime) _lifetime->Close();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _node != nullptr && _node->ActiveInHierarchy();
}

// --- math

glm::quat EulerDegrees(glm::vec3 degrees) {
    // Quaternion products apply the rightmost factor first, hence z, then x, then y.
    // ToEulerDegrees depends on exactly this order.
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEulerDegrees(glm::quat rotation) {
    // Normalized first, because a quaternion that is not of unit length would not give a pure
    // rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // m[column][row]; the rotation is Ry * Rx * Rz.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    // The clamp above keeps rounding such as 1.0000001 from making asin return NaN.
    float x = std::asin(sinX);
    float y = 0;
    float z = 0;
    // Away from the poles, both arguments of each atan2 carry the same factor cos x, which is
    // positive and cancels out.
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis and only their
        // combination can be recovered. It all goes into y, and z stays 0.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Brings negative angles into the positive range: -90 becomes 270.
        degrees[i] = std::fmod(degrees[i], 360.0f);
        if (degrees[i] < 0) degrees[i] += 360.0f;
    }
    return degrees;
}

// --- node

std::shared_ptr<Node> Node::CreateRoot(std::string name) {
    return std::make_shared<Node>(Private{}, std::move(name));
}

Node::Node(Private, std::string name) : _name(std::move(name)) {}

Node::~Node() {
    // A root dropped by its owner without DestroyImmediate still gives its components their calls.
    if (!_destroyCallsDone) RunDestroyCalls();
}

Node& Node::CreateChild(std::string name) {
    auto child = std::make_shared<Node>(Private{}, std::move(name));
    child->_parent = this;
    // A new child has no components yet, so copying the parent's state is enough and no callbacks
    // are due.
    child->_activeInHierarchy = _activeInHierarchy;
    _children.push_back(child);
    ++_childrenVersion;
    return *child;
}

Node& Node::Root() {
    Node* node = this;
    while (node->_parent != nullptr) node = node->_parent;
    return *node;
}

Node& Node::Child(std::size_t index) const {
    if (index >= _children.size())
        throw std::out_of_range("node '" + _name + "' has no child " + std::to_string(index));
    return *_children[index];
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& child : _children)
        if (child->_name == name) return child.get();
    return nullptr;
}

// Empty segments are skipped, so "/a//b" finds the same node as "a/b", and an empty path gives
// this node itself.
Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        if (!name.empty()) {
            node = node->FindChild(name);
            if (node == nullptr) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(node);
}

Node* Node::FindDescendant(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->_name == name) return child.get();
        if (Node* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

std::size_t Node::SiblingIndex() const {
    if (_parent == nullptr) return 0;
    const auto& siblings = _parent->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

// The index is the final position, counted after the node has been taken out: in A, B, C, moving A
// to 1 gives B, A, C. Too large an index means last place. World transforms do not depend on
// sibling order, so nothing is marked dirty.
void Node::SetSiblingIndex(std::size_t index) {
    if (_parent == nullptr) return;
    auto& siblings = _parent->_children;
    const std::size_t from = SiblingIndex();
    index = std::min(index, siblings.size() - 1);
    // This copy keeps the node alive between the erase and the insert, when the list no longer
    // owns it.
    std::shared_ptr<Node> self = siblings[from];
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    ++_parent->_childrenVersion;
}

bool Node::IsDescendantOf(const Node& ancestor) const {
    for (const Node* node = _parent; node != nullptr; node = node->_parent)
        if (node == &ancestor) return true;
    return false;
}

void Node::SetParent(Node& parent, bool worldPositionStays) {
    if (_parent == nullptr) throw std::logic_error("root node '" + _name + "' cannot be given a parent");
    // Without this check the node could become its own ancestor, and the walks up the parents
    // would never end.
    if (&parent == this || parent.IsDescendantOf(*this))
        throw std::logic_error("node '" + _name + "' cannot become a child of its own subtree");
    if (&parent == _parent) return;
    // World values must be read before the move, while the old parent still defines them.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();

    auto& siblings = _parent->_children;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [this](const std::shared_ptr<Node>& child) { return child.get() == this; });
    std::shared_ptr<Node> self = *found;
    siblings.erase(found);
    ++_parent->_childrenVersion;
    parent._children.push_back(std::move(self));
    ++parent._childrenVersion;
    _parent = &parent;
    // The cached matrices were built from the old parent and would otherwise be returned
    // unchanged.
    MarkDirty();

    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        // Divides out the new parent's scale: a world scale of 2 under a parent scaled by 4
        // becomes a local 0.5. On an axis where the parent's scale is 0 no quotient exists, and
        // the world value is used as it is.
        const glm::vec3 parentScale = parent.LossyScale();
        glm::vec3 local = scale;
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0) local[i] = scale[i] / parentScale[i];
        SetLocalScale(local);
    }
    // Comes last, so callbacks triggered by the new parent's active state already see the final
    // place and transform.
    RefreshActive(parent._activeInHierarchy);
}

Node::ChildRange Node::Children() const { return ChildRange(this); }

Node& Node::ChildRange::Iterator::operator*() const {
    // The version is compared before the index is used, so a list that has shrunk is reported
    // instead of being read past its end.
    if (_node->_childrenVersion != _version)
        throw std::logic_error("the children of node '" + _node->_name +
                               "' changed while they were being walked; walk a copy (Node::ChildList) instead");
    return *_node->_children[_index];
}

std::vector<Node*> Node::ChildList() const {
    std::vector<Node*> list;
    list.reserve(_children.size());
    for (const auto& child : _children) list.push_back(child.get());
    return list;
}

// --- transforms

glm::mat4 Node::Compose(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    glm::mat4 matrix = glm::mat4_cast(rotation);
    matrix[0] *= scale.x;
    matrix[1] *= scale.y;
    matrix[2] *= scale.z;
    matrix[3] = glm::vec4(position, 1.0f);
    return matrix;
}

void Node::MarkDirty() {
    // A dirty node's descendants are dirty already: caches are only refreshed from the top down.
    if (_worldDirty) return;
    _worldDirty = true;
    _inverseDirty = true;
    for (const auto& child : _children) child->MarkDirty();
}

void Node::UpdateWorld() const {
    if (!_worldDirty) return;
    const glm::mat4 local = Compose(_localPosition, _localRotation, _localScale);
    if (_parent == nullptr) {
        _world = local;
        _worldRotation = _localRotation;
    } else {
        // LocalToWorldMatrix updates the parent first, so the refresh climbs as far as the nearest
        // clean ancestor. The rotation is cached separately because it could not be read directly
        // from a scaled matrix.
        _world = _parent->LocalToWorldMatrix() * local;
        _worldRotation = _parent->Rotation() * _localRotation;
    }
    _worldDirty = false;
    _inverseDirty = true;
}

void Node::SetLocalPosition(glm::vec3 position) {
    _localPosition = position;
    MarkDirty();
}

void Node::SetLocalRotation(glm::quat rotation) {
    // Unit rotations are kept bit for bit, so a rotation set is the rotation read back.
    const float lengthSquared = glm::dot(rotation, rotation);
    // Lengths that are off by more than rounding are corrected here, since the rest of the class
    // treats the stored rotation as a unit quaternion.
    _localRotation = std::abs(lengthSquared - 1.0f) > 1e-6f ? glm::normalize(rotation) : rotation;
    MarkDirty();
}

void Node::SetLocalScale(glm::vec3 scale) {
    _localScale = scale;
    MarkDirty();
}

glm::vec3 Node::LocalEulerAngles() const { return ToEulerDegrees(_localRotation); }
void Node::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(EulerDegrees(degrees)); }

const glm::mat4& Node::LocalToWorldMatrix() const {
    UpdateWorld();
    return _world;
}

const glm::mat4& Node::WorldToLocalMatrix() const {
    UpdateWorld();
    // The inverse is computed only when someone asks for it, and kept until the world matrix is
    // rebuilt.
    if (_inverseDirty) {
        _worldInverse = glm::inverse(_world);
        _inverseDirty = false;
    }
    return _worldInverse;
}

glm::vec3 Node::Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }

// The parent's inverse matrix turns the world point into the parent's space, where the local
// position is measured.
void Node::SetPosition(glm::vec3 position) {
    if (_parent == nullptr)
        SetLocalPosition(position);
    else
        SetLocalPosition(glm::vec3(_parent->WorldToLocalMatrix() * glm::vec4(position, 1.0f)));
}

glm::quat Node::Rotation() const {
    UpdateWorld();
    return _worldRotation;
}

void Node::SetRotation(glm::quat rotation) {
    if (_parent == nullptr)
        SetLocalRotation(rotation);
    else
        SetLocalRotation(glm::inverse(_parent->Rotation()) * rotation);
}

glm::vec3 Node::EulerAngles() const { return ToEulerDegrees(Rotation()); }
void Node::SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerDegrees(degrees)); }

glm::vec3 Node::LossyScale() const {
    glm::vec3 scale = _localScale;
    for (const Node* node = _parent; node != nullptr; node = node->_parent) scale *= node->_localScale;
    return scale;
}

glm::vec3 Node::TransformPoint(glm::vec3 point) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(point, 1.0f));
}
glm::vec3 Node::InverseTransformPoint(glm::vec3 point) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
}
glm::vec3 Node::TransformDirection(glm::vec3 direction) const { return Rotation() * direction; }
glm::vec3 Node::InverseTransformDirection(glm::vec3 direction) const {
    return glm::inverse(Rotation()) * direction;
}
// The zero as fourth component leaves out the translation but keeps rotation and scale.
glm::vec3 Node::TransformVector(glm::vec3 vector) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(vector, 0.0f));
}
glm::vec3 Node::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Node::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Node::Forward() const { return Rotation() * glm::vec3(0, 0, -1); }

void Node::Translate(glm::vec3 translation, Space relativeTo) {
    if (relativeTo == Space::Self) translation = TransformDirection(translation);
    SetPosition(Position() + translation);
}

// The side of the product picks the axes: a turn on the right is about the node's own axes, a turn
// on the left about the world's.
void Node::Rotate(glm::vec3 eulerDegrees, Space relativeTo) {
    const glm::quat turn = EulerDegrees(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * turn);
    else
        SetRotation(turn * Rotation());
}

// The axis is normalized here, so it may have any length except zero.
void Node::Rotate(glm::vec3 axis, float degrees, Space relativeTo) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * turn);
    else
        SetRotation(turn * Rotation());
}

void Node::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    const glm::vec3 direction = target - Position();
    // A target at the node's own position gives no direction, so the rotation is left alone.
    // Normalizing a zero vector would produce NaN.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(glm::quatLookAt(glm::normalize(direction), worldUp));
}

// --- active state

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // A root counts as having an active parent, so its own flag alone decides.
    RefreshActive(_parent == nullptr ? true : _parent->_activeInHierarchy);
}

// A node is active only if it and all its ancestors are. The new state is stored before the
// callbacks run, so they see it through ActiveInHierarchy, and a node's own components are called
// before those of its children.
void Node::RefreshActive(bool parentActive) {
    const bool now = parentActive && _activeSelf;
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        for (std::size_t i = 0; i < _components.size(); ++i) {
            Component& component = *_components[i];
            // Disabled components are passed over in both directions, which keeps OnEnable and
            // OnDisable paired.
            if (!component._enabled || component._destroyed) continue;
            if (now)
                Guarded(component, "OnEnable", [&] { component.OnEnable(); });
            else
                Guarded(component, "OnDisable", [&] { component.OnDisable(); });
        }
    }
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActive(now);
}

// --- components

void Node::AttachComponent(std::unique_ptr<Component> component) {
    component->_node = this;
    Component& attached = *component;
    _components.push_back(std::move(component));
    if (_activeInHierarchy) Guarded(attached, "OnEnable", [&] { attached.OnEnable(); });
}

// --- destruction

void Node::Destroy(float delay) {
    if (_parent == nullptr) throw std::logic_error("root node '" + _name + "' is destroyed by its owner");
    if (FrameLoop* loop = FrameLoop::Current()) {
        loop->RequestDestroy(*this, delay);
        _destroyRequested = true;
    } else {
        DestroyImmediate();
    }
}

// Works from the leaves upwards: the whole subtree below has had its calls before this node's
// components get theirs. The flag is set first, so a callback that destroys the node again does
// not start a second round.
void Node::RunDestroyCalls() {
    _destroyCallsDone = true;
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (!_children[i]->_destroyCallsDone) _children[i]->RunDestroyCalls();
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& component = *_components[i];
        if (component._destroyed) continue;
        // Only components that count as enabled on an active node get OnDisable, which matches the
        // OnEnable they had.
        if (_activeInHierarchy && component._enabled)
            Guarded(component, "OnDisable", [&] { component.OnDisable(); });
        // Set between the two calls: during OnDestroy the component already reports itself
        // inactive, and SetEnabled no longer triggers callbacks.
        component._destroyed = true;
        Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
        // Closed after OnDestroy, so that call still runs before the component's scope ends.
        CatchAndLog([&] { component.EndLifetime(); }, "Closing the lifetime of a component on '{}' failed: {}", _name);
    }
}

void Node::DestroyImmediate() {
    // Keeps this node alive until the calls and the detach are over.
    std::shared_ptr<Node> self = shared_from_this();
    // The loop drops its references to the components before their destroy calls begin.
    if (FrameLoop* loop = FrameLoop::Current()) loop->ForgetComponentsOf(*this);
    if (!_destroyCallsDone) RunDestroyCalls();
    if (_parent != nullptr) {
        auto& siblings = _parent->_children;
        const auto found = std::find_if(siblings.begin(), siblings.end(),
                                        [this](const std::shared_ptr<Node>& child) { return child.get() == this; });
        // A callback may have detached the node already, so its presence in the list is checked
        // before erasing.
        if (found != siblings.end()) {
            siblings.erase(found);
            ++_parent->_childrenVersion;
        }
        // Anyone still sharing ownership of the node now holds a detached one, with no pointer to
        // a parent that may go away first.
        _parent = nullptr;
    }
}

}  // namespace engine
