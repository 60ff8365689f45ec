#pragma once
// Routes the pointer to the UI tree: a press that lands on something that takes taps (a button, a
// slider, a text input, a list or its items, a link, an element with a click handler, a layer
// that blocks taps) belongs to the UI until released; any other press goes on to the 3D table.
// A release over the pressed element taps it; a slider's grip is taken where it is pressed (also
// where it sticks out past the track) and follows the pointer; dragging a list (or
// turning the wheel over it) scrolls it and taps nothing. Works in UI units, without a window.
#include <glm/vec2.hpp>

#include <memory>

namespace engine::ui {
class Element;
class List;
}  // namespace engine::ui

namespace scmj::app {

class UiPointer {
public:
    // True when the UI takes the press.
    bool Press(engine::ui::Element& root, glm::vec2 point);
    void Move(glm::vec2 point);
    void Release(glm::vec2 point);
    // Scrolls the list under the point by `rows` rows (positive: toward the end); true when one took it.
    bool Wheel(engine::ui::Element& root, glm::vec2 point, float rows);
    bool Holding() const { return !_pressed.expired(); }

    // The element a press at the point would reach, or null when it would go on to the table.
    static engine::ui::Element* TapTarget(engine::ui::Element& root, glm::vec2 point);

private:
    std::weak_ptr<engine::ui::Element> _pressed;
    std::weak_ptr<engine::ui::Element> _list;
    glm::vec2 _start{0};
    float _startScroll = 0;
    // How far right of the grip's centre a slider's grip was taken.
    float _gripOffset = 0;
    bool _scrolling = false;
};

}  // namespace scmj::app
