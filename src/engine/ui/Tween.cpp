/*
 * Reads the starting state at the call, then hands engine::Tween a step that works out alpha or
 * position from the progress.
 */
#include "engine/ui/Tween.h"

#include "engine/Tween.h"

namespace engine::ui {

Task<void> FadeTo(std::shared_ptr<Element> element, float alpha, float duration) {
    const float from = element->Alpha();
    return Tween(duration, [element = std::move(element), from, alpha](float progress) {
        // The last step sets the exact target, free of rounding; halfway from 1 to 0.2 gives 0.6.
        element->SetAlpha(progress >= 1 ? alpha : from + (alpha - from) * progress);
        return true;
    });
}

Task<void> MoveFromTo(std::shared_ptr<Element> element, glm::vec2 from, glm::vec2 to, float duration) {
    // An element without a parent at the start is moved to the end regardless.
    const bool inTree = element->Parent() != nullptr;
    return Tween(duration, [element = std::move(element), from, to, inTree](float progress) {
        if (inTree && element->Parent() == nullptr) return false;
        const glm::vec2 at = progress >= 1 ? to : from + (to - from) * progress;
        element->SetPosition(at.x, at.y);
        return true;
    });
}

Task<void> MoveTo(std::shared_ptr<Element> element, glm::vec2 to, float duration) {
    // Read before the pointer is moved away below.
    const glm::vec2 from{element->X(), element->Y()};
    return MoveFromTo(std::move(element), from, to, duration);
}

}  // namespace engine::ui
