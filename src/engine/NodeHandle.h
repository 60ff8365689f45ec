#pragma once
// A reference to a node that knows when the node no longer exists. Animations and deferred work
// hold handles, never raw pointers.
#include <memory>
#include <stdexcept>

namespace engine {

class Node;

class NodeHandle {
public:
    NodeHandle() = default;
    // Implicit: every helper that takes a handle accepts a node.
    NodeHandle(Node& node);  // NOLINT(google-explicit-constructor)

    // The node, or null once it was destroyed.
    Node* Get() const { return _node.lock().get(); }
    bool IsAlive() const { return !_node.expired(); }
    explicit operator bool() const { return IsAlive(); }
    // The node; std::logic_error when it is gone.
    Node& operator*() const;
    Node* operator->() const { return &**this; }

    friend bool operator==(const NodeHandle& a, const NodeHandle& b) {
        return !a._node.owner_before(b._node) && !b._node.owner_before(a._node);
    }

private:
    std::weak_ptr<Node> _node;
};

}  // namespace engine
