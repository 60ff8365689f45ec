/*
 * Every change of the value or of a bound passes through SetValue, which keeps the value inside
 * the range; Drag adds the check for a usable slider, the rounding and the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// std::clamp needs ordered bounds, so a max below min counts as min: min 5 and max 3 give 5.
void Slider::SetValue(double value) { _value = std::clamp(value, _min, std::max(_min, _max)); }

void Slider::SetMin(double min) {
    _min = min;
    SetValue(_value);
}

void Slider::SetMax(double max) {
    _max = max;
    SetValue(_value);
}

glm::vec2 Slider::GripCentre() const {
    const Rect rect = GlobalRect();
    return {rect.x + rect.width * static_cast<float>(Fraction()), rect.y + rect.height / 2};
}

bool Slider::GripContains(glm::vec2 point) const {
    const glm::vec2 offset = point - GripCentre();
    const float radius = GripRadius();
    return offset.x * offset.x + offset.y * offset.y <= radius * radius;
}

void Slider::Drag(double value) {
    if (!VisibleInTree() || !Touchable()) return;
    if (wholeNumbers) value = std::round(value);
    double before = _value;
    SetValue(value);
    // Compared after clamping, so dragging further past an end raises nothing.
    if (_value != before) onChanged.Invoke(*this);
}

}  // namespace engine::ui
