/*
 * Turns one press, its moves and its release into a tap, a slider value or a list offset. Press
 * finds the elements under the point by geometry, picks a receiver and remembers it with its
 * surrounding list and starting offset; Move and Release work from that memory and do not search
 * the tree again. The remembered elements are weak references, so a pressed element destroyed in
 * mid-gesture gets no tap. Wheel keeps no state and needs no press.
 */
#include "app/UiPointer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextInput.h"

namespace scmj::app {

namespace {

// A drag longer than this (UI units) scrolls a list instead of tapping its item.
constexpr float ScrollThreshold = 12;
constexpr float WheelRowFallback = 80;

// Left and top edges count as inside, right and bottom edges do not, so adjoining rectangles never
// share a point: with x 10 and width 20, 10 hits and 30 misses.
bool Contains(const engine::ui::Rect& rect, glm::vec2 point) {
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

// Elements under the point, the top-most (drawn last) first.
void Collect(engine::ui::Element& element, glm::vec2 point, std::vector<engine::ui::Element*>& hits) {
    // Returning here drops the whole subtree, so a child cannot be hit through a hidden or
    // untouchable parent.
    if (!element.Visible() || !element.Touchable()) return;
    const auto* slider = element.As<engine::ui::Slider>();
    const bool inside = Contains(element.GlobalRect(), point) || (slider != nullptr && slider->GripContains(point));
    // A list clips its items to its own rectangle.
    if (!inside && element.As<engine::ui::List>() != nullptr) return;
    if (inside) hits.push_back(&element);
    // Children are searched even when a parent that is not a list misses the point. Parents go in
    // before children and earlier siblings before later ones, so callers read hits from the back.
    for (const auto& child : element.Children()) Collect(*child, point, hits);
}

bool TakesTaps(engine::ui::Element& element) {
    if (element.As<engine::ui::Button>() || element.As<engine::ui::Slider>() || element.As<engine::ui::TextInput>() ||
        element.As<engine::ui::List>() || element.BlocksTapsBelow() || !element.onClick.Empty())
        return true;
    if (auto* rich = element.As<engine::ui::RichText>()) return !rich->Links().empty();
    return false;
}

engine::ui::List* ListAround(engine::ui::Element* element) {
    for (; element != nullptr; element = element->Parent())
        if (auto* list = element->As<engine::ui::List>()) return list;
    return nullptr;
}

bool Within(const engine::ui::Element& element, const engine::ui::Element& ancestor) {
    for (const engine::ui::Element* at = &element; at != nullptr; at = at->Parent())
        if (at == &ancestor) return true;
    return false;
}

// With the track at x 100 and width 200, x 150 gives 0.25 and x 350 is held at 1. A track without
// width is left alone, which avoids dividing by zero.
void DragSlider(engine::ui::Slider& slider, float x) {
    const auto rect = slider.GlobalRect();
    if (rect.width > 0) slider.DragToFraction(std::clamp((x - rect.x) / rect.width, 0.0f, 1.0f));
}

}  // namespace

engine::ui::Element* UiPointer::TapTarget(engine::ui::Element& root, glm::vec2 point) {
    std::vector<engine::ui::Element*> hits;
    Collect(root, point, hits);
    for (auto at = hits.rbegin(); at != hits.rend(); ++at) {
        // The first element from the top that takes taps, itself or through an ancestor.
        for (engine::ui::Element* element = *at; element != nullptr; element = element->Parent())
            if (TakesTaps(*element)) return element == &root ? nullptr : element;
    }
    return nullptr;
}

bool UiPointer::Press(engine::ui::Element& root, glm::vec2 point) {
    std::vector<engine::ui::Element*> hits;
    Collect(root, point, hits);
    engine::ui::Element* target = TapTarget(root, point);
    // The old gesture is forgotten before the early return, so a press that misses the UI leaves
    // Holding() false.
    _pressed.reset();
    _list.reset();
    _scrolling = false;
    if (target == nullptr) return false;
    // The deepest element hit inside the target receives the tap (an item of a list, not the list).
    engine::ui::Element* receiver = target;
    if (target->As<engine::ui::List>() != nullptr)
        for (auto at = hits.rbegin(); at != hits.rend(); ++at)
            if (Within(**at, *target)) {
                receiver = *at;
                break;
            }
    _pressed = receiver->shared_from_this();
    _start = point;
    // A button inside a list records the list too, so a drag begun on the button can scroll.
    if (auto* list = ListAround(receiver)) {
        _list = std::static_pointer_cast<engine::ui::Element>(list->shared_from_this());
        _startScroll = list->ScrollY();
    }
    _gripOffset = 0;
    if (auto* slider = receiver->As<engine::ui::Slider>()) {
        // A press on the grip takes hold of it where it was pressed, so the value moves only with
        // the pointer; a press elsewhere on the track brings the grip there first.
        if (slider->GripContains(point)) _gripOffset = point.x - slider->GripCentre().x;
        else DragSlider(*slider, point.x);
    }
    return true;
}

void UiPointer::Move(glm::vec2 point) {
    const auto pressed = _pressed.lock();
    if (!pressed) return;
    // The slider is tested before the list, so dragging a slider inside a list moves only its
    // value.
    if (auto* slider = pressed->As<engine::ui::Slider>()) {
        DragSlider(*slider, point.x - _gripOffset);
        return;
    }
    // Once set, _scrolling lasts until the next press, so dragging back to the start does not
    // become a tap. From y 200 at offset 40, a move to y 170 exceeds 12 and sets the offset to 70.
    if (const auto list = _list.lock()) {
        if (std::abs(point.y - _start.y) > ScrollThreshold || std::abs(point.x - _start.x) > ScrollThreshold)
            _scrolling = true;
        if (_scrolling) list->As<engine::ui::List>()->SetScrollY(_startScroll - (point.y - _start.y));
    }
}

void UiPointer::Release(glm::vec2 point) {
    // This strong reference keeps the element alive through its own click handler, even if the
    // handler removes it from the tree.
    const auto pressed = _pressed.lock();
    _pressed.reset();
    _list.reset();
    if (!pressed || _scrolling || pressed->As<engine::ui::Slider>() != nullptr) return;
    if (!Contains(pressed->GlobalRect(), point)) return;
    // A single link takes a release anywhere on the text; with several links the text gets an
    // ordinary click.
    if (auto* rich = pressed->As<engine::ui::RichText>(); rich != nullptr && rich->Links().size() == 1) {
        rich->ClickLink(rich->Links().front().href);
        return;
    }
    pressed->Click();
}

bool UiPointer::Wheel(engine::ui::Element& root, glm::vec2 point, float rows) {
    std::vector<engine::ui::Element*> hits;
    Collect(root, point, hits);
    for (auto at = hits.rbegin(); at != hits.rend(); ++at)
        if (auto* list = ListAround(*at)) {
            float row = list->RowHeight();
            // Without a set row height, a first child 60 high with a gap of 5 makes one row 65.
            if (row <= 0) row = list->NumChildren() > 0 ? list->GetChildAt(0)->Height() + list->lineGap : WheelRowFallback;
            list->SetScrollY(list->ScrollY() + rows * row);
            return true;
        }
    return false;
}

}  // namespace scmj::app
