#include "engine/AsyncAnimator.h"

#include "engine/Node.h"
#include "engine/Tween.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace Utils {
namespace {

// Rotations this close (by the 4-component dot product) count as the same.
constexpr float sameRotation = 0.999999f;

// A step that writes the node's world position at a progress; false once the node is gone.
auto PlaceAlong(engine::NodeHandle node, glm::vec3 start, glm::vec3 end) {
    return [node, start, end](float progress) {
        engine::Node* target = node.Get();
        if (target == nullptr) return false;
        // The end is placed exactly, not as start plus the rounded difference.
        target->SetPosition(progress >= 1 ? end : start + (end - start) * progress);
        return true;
    };
}

}  // namespace

engine::Task<void> AsyncAnimator::Position::FromTo(engine::NodeHandle node, glm::vec3 from, glm::vec3 to,
                                                   float duration) {
    return engine::Tween(duration, PlaceAlong(node, from, to));
}

engine::Task<void> AsyncAnimator::Position::To(engine::NodeHandle node, glm::vec3 position, float duration) {
    // A node already gone ends the move at its first step.
    const engine::Node* target = node.Get();
    return FromTo(node, target != nullptr ? target->Position() : position, position, duration);
}

engine::Task<void> AsyncAnimator::Position::From(engine::NodeHandle node, glm::vec3 position, float duration) {
    engine::Node* target = node.Get();
    if (target == nullptr) return engine::Tween(0, nullptr);
    const glm::vec3 old = target->Position();
    target->SetPosition(position);
    // Counting the calling frame: the first step back runs inside the call, and the node rests
    // at its old place for one frame before the move ends.
    return engine::Tween(duration, PlaceAlong(node, position, old), {.clock = engine::TweenClock::CountingThisFrame});
}

engine::Task<void> AsyncAnimator::Rotate::Apply(engine::NodeHandle node, glm::vec3 rotation,
                                                engine::Space relativeTo, float speed) {
    if (!(speed > 0)) throw std::invalid_argument("a turn needs a positive speed");
    engine::Node* target = node.Get();
    if (target == nullptr) co_return;
    const glm::quat start = target->Rotation();
    target->Rotate(rotation, relativeTo);
    const glm::quat end = target->Rotation();
    target->SetRotation(start);
    // The shortest arc from start to end, travelled at `speed`; the end is set exactly.
    const float absDot = std::min(std::abs(glm::dot(start, end)), 1.0f);
    const float angle = absDot > sameRotation ? 0.0f : glm::degrees(2.0f * std::acos(absDot));
    // Made before the co_await: GCC 12 destroys a lambda temporary inside a co_await expression twice.
    std::function<bool(float)> turn = [node, start, end](float progress) {
        engine::Node* turned = node.Get();
        if (turned == nullptr) return false;
        turned->SetRotation(progress >= 1 ? end : glm::slerp(start, end, progress));
        return true;
    };
    co_await engine::Tween(angle / speed, std::move(turn), {.clock = engine::TweenClock::CountingThisFrame});
}

}  // namespace Utils
