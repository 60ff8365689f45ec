#pragma once
// Tweened fades of UI elements on the frame loop's clock: one step per frame, so tests that step
// the loop see every stage.
#include "engine/Task.h"
#include "engine/ui/Element.h"

#include <memory>

namespace engine::ui {

// Moves the element's alpha linearly from its current value to `alpha` over `duration` seconds
// of frame time; the element is held until the fade ends. A duration of 0 or less sets it at once.
Task<void> FadeTo(std::shared_ptr<Element> element, float alpha, float duration);

}  // namespace engine::ui
