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

}  // namespace engine::ui
