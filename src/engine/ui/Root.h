#pragma once
// The top of the UI tree: the layer that holds scene panels, dialogs, toasts and the loading
// overlay, 1920 × 1080 design units stretched over the whole screen. Process-wide
// (Root::Instance). It also holds the toolkit's own sound volume, used for the click sounds of
// buttons.
// Two kinds of coordinates meet here: screen points are pixels from the bottom left (as Input and
// Camera give them, over engine::Screen's size), UI points are design units from the top left.
#include "engine/Screen.h"
#include "engine/ui/Element.h"

#include <glm/vec2.hpp>

namespace engine::ui {

class Window;

class Root : public Element {
public:
    static Root& Instance();
    // Empties the root and restores its defaults (tests; the application's shutdown).
    static void Reset();

    Root();
    static constexpr const char* KindName = "root";
    std::string Kind() const override { return KindName; }

    // Adds (or moves) the window on top.
    void ShowWindow(Window& window);
    void HideWindow(Window& window);
    // The top-most shown modal window, if any.
    Window* TopModalWindow() const;
    // Goes back one step, as the way back of what lies on top does (the Esc key): presses the last
    // drawn visible, touchable button marked as its layer's way back (Button::goesBack), searching
    // the layers from the top; a modal window without one is closed; a layer that blocks taps (the
    // blocking loading overlay) ends the search, as it keeps taps from what lies below. False when
    // nothing went back.
    bool GoBack();
    // A layer above the element's layer blocks taps (see Element::BlocksTapsBelow).
    bool IsTapBlocked(const Element& element) const;
    // Places the element in the middle of the root (respecting its pivot).
    void Center(Element& element);

    // A screen point in UI units of the root, and back. A screen of no size maps to the origin.
    glm::vec2 ScreenToUi(glm::vec2 pixel) const;
    glm::vec2 UiToScreen(glm::vec2 point) const;
    // The screen's safe area (engine::Screen::SafeArea, pixels from the bottom left) in UI units.
    Rect SafeAreaInUi() const;
    // The element a tap at a UI point lands on: visible (with every ancestor), touchable, inside
    // the view of every list it sits in, and the last drawn of those (later children are drawn
    // over earlier ones, children over their parent). Null when only the root itself is there.
    // The application maps a pointer with ScreenToUi, then taps what this finds (Click).
    Element* ElementAt(glm::vec2 point);

    float SoundVolume() const { return _soundVolume; }
    // Clamped to 0..1.
    void SetSoundVolume(float volume);

    static constexpr float DefaultWidth = 1920;
    static constexpr float DefaultHeight = 1080;

private:
    float _soundVolume = 1;
};

}  // namespace engine::ui
