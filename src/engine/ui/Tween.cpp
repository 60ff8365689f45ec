#include "engine/ui/Tween.h"

#include "engine/FrameLoop.h"
#include "engine/NextFrame.h"

#include <algorithm>

namespace engine::ui {

Task<void> FadeTo(std::shared_ptr<Element> element, float alpha, float duration) {
    const float from = element->Alpha();
    if (duration > 0) {
        float elapsed = 0;
        while (elapsed < duration) {
            co_await NextFrame();
            elapsed += FrameLoop::Instance().DeltaTime();
            float t = std::min(elapsed / duration, 1.0f);
            element->SetAlpha(from + (alpha - from) * t);
        }
    }
    element->SetAlpha(alpha);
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
