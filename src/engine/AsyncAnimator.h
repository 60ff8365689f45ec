#pragma once
// Tweens of one node over frames: straight-line moves of its world position and turns of its world
// rotation at a fixed angular speed. Each runs its first step inside the call and ends early only
// when its node no longer exists (it then leaves the node alone). A position tween and a rotation
// tween on one node do not interfere; two of the same kind both write, the later one last.
#include "engine/NodeHandle.h"
#include "engine/Space.h"
#include "engine/Task.h"

#include <glm/vec3.hpp>

namespace Utils {

struct AsyncAnimator {
    struct Position {
        // Places the node at `from` and moves it to `to` over `duration` seconds of frame time; the
        // last interpolated step and the final placement at `to` fall in the same frame.
        static engine::Task<void> FromTo(engine::NodeHandle node, glm::vec3 from, glm::vec3 to, float duration);
        // From where the node is now to `position`.
        static engine::Task<void> To(engine::NodeHandle node, glm::vec3 position, float duration);
        // Places the node at `position` at once and moves it back to where it was; it rests there
        // one frame before the task ends. `duration` should be positive (otherwise it just goes back).
        static engine::Task<void> From(engine::NodeHandle node, glm::vec3 position, float duration);
    };

    struct Rotate {
        // Turns the node by Euler angles (degrees) about the world axes or its own, at `speed`
        // degrees per second along the shortest arc, and snaps it exactly onto the end rotation in
        // its last frame. The end rotation is fixed at the call. `speed` must be positive.
        static engine::Task<void> Apply(engine::NodeHandle node, glm::vec3 rotation, engine::Space relativeTo,
                                        float speed);
    };
};

}  // namespace Utils
