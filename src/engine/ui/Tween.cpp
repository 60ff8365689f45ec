#include "engine/ui/Tween.h"

#include "engine/Tween.h"

namespace engine::ui {

Task<void> FadeTo(std::shared_ptr<Element> element, float alpha, float duration) {
    const float from = element->Alpha();
    return Tween(duration, [element = std::move(element), from, alpha](float progress) {
        element->SetAlpha(progress >= 1 ? alpha : from + (alpha - from) * progress);
        return true;
    });
}

Task<void> MoveFromTo(std::shared_ptr<Element> element, glm::vec2 from, glm::vec2 to, float duration) {
    const glm::vec2 difference = to - from;
    const bool inTree = element->Parent() != nullptr;
    element->SetPosition(from.x, from.y);
    float elapsed = 0;
    while (elapsed < duration) {
        co_await NextFrame();
        if (inTree && element->Parent() == nullptr) co_return;
        elapsed += FrameLoop::Instance().DeltaTime();
        const glm::vec2 at = from + difference * std::min(elapsed / duration, 1.0f);
        element->SetPosition(at.x, at.y);
    }
    element->SetPosition(to.x, to.y);
}

Task<void> MoveTo(std::shared_ptr<Element> element, glm::vec2 to, float duration) {
    const glm::vec2 from{element->X(), element->Y()};
    return MoveFromTo(std::move(element), from, to, duration);
}

}  // namespace engine::ui
