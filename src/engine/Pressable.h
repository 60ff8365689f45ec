#pragma once
// Press and release of one node by the primary pointer: a component that wants to know when the
// pointer went down on its node's collider, and when that press ended (wherever the pointer is
// then), implements this; a PressDispatcher on the camera tells it.
namespace engine {

class Pressable {
public:
    virtual ~Pressable() = default;
    virtual void OnPress() {}
    virtual void OnRelease() {}
};

}  // namespace engine
