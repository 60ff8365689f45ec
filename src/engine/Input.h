#pragma once
// The primary pointer (mouse button or first touch), fed by the application or a test between
// frames and read by components during a frame. Screen coordinates are pixels from the bottom left.
#include <glm/vec2.hpp>

namespace engine {

class Input {
public:
    void PressPointer(glm::vec2 position);
    void MovePointer(glm::vec2 position);
    void ReleasePointer(glm::vec2 position);

    // Went down during the last frame's input.
    bool PointerDown() const { return _downThisFrame; }
    // Is down now.
    bool PointerHeld() const { return _held; }
    // Went up during the last frame's input.
    bool PointerUp() const { return _upThisFrame; }
    glm::vec2 PointerPosition() const { return _position; }

    // Called by the frame loop at the start of each frame: presses and releases since the last
    // frame become this frame's edges.
    void BeginFrame();

private:
    glm::vec2 _position{0.0f};
    bool _held = false;
    bool _pressedSinceFrame = false;
    bool _releasedSinceFrame = false;
    bool _downThisFrame = false;
    bool _upThisFrame = false;
};

}  // namespace engine
