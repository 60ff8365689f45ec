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
    // Where along the track the value lies, 0..1.
    double Fraction() const { return _max > _min ? (_value - _min) / (_max - _min) : 0; }

    // The grip: a disc on the track at the value, most of the slider's height across, in the
    // root's units. At either end of the range half of it lies past the track; a press anywhere
    // on the disc grabs it.
    glm::vec2 GripCentre() const;
    float GripRadius() const { return Height() * 0.42f; }
    bool GripContains(glm::vec2 point) const;

    Event<Slider&> onChanged;

private:
    double _value = 0;
    double _min = 0;
    double _max = 100;
};

}  // namespace engine::ui
