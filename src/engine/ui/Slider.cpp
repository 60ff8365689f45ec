#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::SetValue(double value) { _value = std::clamp(value, _min, std::max(_min, _max)); }

void Slider::SetMin(double min) {
    _min = min;
    SetValue(_value);
}

void Slider::SetMax(double max) {
    _max = max;
    SetValue(_value);
}

void Slider::Drag(double value) {
    if (!VisibleInTree() || !Touchable()) return;
    if (wholeNumbers) value = std::round(value);
    double before = _value;
    SetValue(value);
    if (_value != before) onChanged.Invoke(*this);
}

}  // namespace engine::ui
