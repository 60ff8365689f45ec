#pragma once
// A horizontal slider from min to max. Moving it raises onChanged; setting the value from code
// raises nothing.
#include "engine/ui/Element.h"

namespace engine::ui {

class Slider : public Element {
public:
    using Element::Element;
    static constexpr const char* KindName = "slider";
    std::string Kind() const override { return KindName; }

    double Value() const { return _value; }
    // Clamped to [min, max].
    void SetValue(double value);
    double Min() const { return _min; }
    double Max() const { return _max; }
    void SetMin(double min);
    void SetMax(double max);
    // Whole numbers only, as a slider of steps.
    bool wholeNumbers = false;

    // What dragging the grip does: moves to the value (clamped, rounded for whole numbers) and
    // raises onChanged when it changed. Nothing happens on a hidden or untouchable slider.
    void Drag(double value);
    // Dragging to a fraction (0..1) of the track.
    void DragToFraction(double fraction) { Drag(_min + (_max - _min) * fraction); }

    Event<Slider&> onChanged;

private:
    double _value = 0;
    double _min = 0;
    double _max = 100;
};

}  // namespace engine::ui
