/*
 * Gathers presses and releases between frames and turns them into edges lasting one frame.
 */
#include "engine/Input.h"

namespace engine {

void Input::PressPointer(glm::vec2 position) {
    _position = position;
    _held = true;
    _pressedSinceFrame = true;
}

void Input::MovePointer(glm::vec2 position) { _position = position; }

void Input::ReleasePointer(glm::vec2 position) {
    _position = position;
    _held = false;
    _releasedSinceFrame = true;
}

// A press and release before the same frame set both edges, though the pointer is no longer held.
void Input::BeginFrame() {
    _downThisFrame = _pressedSinceFrame;
    _upThisFrame = _releasedSinceFrame;
    _pressedSinceFrame = _releasedSinceFrame = false;
}

}  // namespace engine
