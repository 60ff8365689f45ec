#pragma once
// Tweened fades of UI elements on the frame loop's clock: one step per frame, so tests that step
// the loop see every stage.
#include "engine/Task.h"
#include "engine/ui/Element.h"

#include <glm/vec2.hpp>

#include <memory>

namespace engine::ui {

// Moves the element's alpha linearly from its current value to `alpha` over `duration` seconds
// of frame time; the element is held until the fade ends. A duration of 0 or less sets it at once.
Task<void> FadeTo(std::shared_ptr<Element> element, float alpha, float duration);

// Places the element at `from` (its position in its parent, UI units) and moves it in a straight
// line to `to` over `duration` seconds of frame time. The last interpolated step and the final
// placement at `to` fall in the same frame, so no frame shows it beyond `to`; a duration of 0 or
// less places it at `to` inside the call. An element taken out of the UI tree meanwhile is left
// where it is.
Task<void> MoveFromTo(std::shared_ptr<Element> element, glm::vec2 from, glm::vec2 to, float duration);
// From where the element is now to `to`.
Task<void> MoveTo(std::shared_ptr<Element> element, glm::vec2 to, float duration);

}  // namespace engine::ui
