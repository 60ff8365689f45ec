#include "engine/AsyncAnimator.h"

#include "engine/FrameLoop.h"
#include "engine/NextFrame.h"
#include "engine/Node.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Utils {
namespace {

// Rotations this close (by the 4-component dot product) count as the same.
constexpr float sameRotation = 0.999999f;

}  // namespace

engine::Task<void> AsyncAnimator::Position::FromTo(engine::NodeHandle node, glm::vec3 from, glm::vec3 to,
                                                   float duration) {
    const glm::vec3 diff = to - from;
    float elapsed = 0;
    engine::Node* target = node.Get();
    if (target == nullptr) co_return;
    target->SetPosition(from);
    while (elapsed < duration) {
        co_await engine::NextFrame();
        elapsed += engine::FrameLoop::Instance().DeltaTime();
        target = node.Get();
        if (target == nullptr) co_return;
        target->SetPosition(from + diff * (elapsed / duration));
    }
    target->SetPosition(to);
}

engine::Task<void> AsyncAnimator::Position::To(engine::NodeHandle node, glm::vec3 position, float duration) {
    engine::Node* target = node.Get();
    if (target == nullptr) co_return;
    co_await FromTo(node, target->Position(), position, duration);
}

engine::Task<void> AsyncAnimator::Position::From(engine::NodeHandle node, glm::vec3 position, float duration) {
    engine::Node* target = node.Get();
    if (target == nullptr) co_return;
    const glm::vec3 old = target->Position();
    const glm::vec3 diff = position - old;
    float elapsed = 0;
    target->SetPosition(position);
    while (elapsed <= duration) {
        elapsed += engine::FrameLoop::Instance().DeltaTime();
        target = node.Get();
        if (target == nullptr) co_return;
        // A non-positive duration would divide by zero; such a move simply goes back.
        const float f = duration > 0 ? std::max(0.0f, (duration - elapsed) / duration) : 0.0f;
        target->SetPosition(old + diff * f);
        co_await engine::NextFrame();
    }
    target = node.Get();
    if (target == nullptr) co_return;
    target->SetPosition(old);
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
    for (;;) {
        target = node.Get();
        if (target == nullptr) co_return;
        const glm::quat current = target->Rotation();
        const float dot = glm::dot(end, current);
        if (dot > sameRotation) {
            target->SetRotation(end);
            co_return;
        }
        const float step = speed * engine::FrameLoop::Instance().DeltaTime();
        const float absDot = std::min(std::abs(dot), 1.0f);
        const float angle = glm::degrees(2.0f * std::acos(absDot));
        const glm::quat next = (absDot > sameRotation || angle == 0.0f)
                                   ? end
                                   : glm::slerp(current, end, std::min(1.0f, step / angle));
        target->SetRotation(next);
        co_await engine::NextFrame();
    }
}

}  // namespace Utils
