#pragma once
// The top of the UI tree: the layer that holds scene panels, dialogs, toasts and the loading
// overlay, sized to the screen in UI units. Process-wide (Root::Instance). It also holds the
// toolkit's own sound volume, used for the click sounds of buttons.
#include "engine/ui/Element.h"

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
    // A layer above the element's layer blocks taps (see Element::BlocksTapsBelow).
    bool IsTapBlocked(const Element& element) const;
    // Places the element in the middle of the root (respecting its pivot).
    void Center(Element& element);

    float SoundVolume() const { return _soundVolume; }
    // Clamped to 0..1.
    void SetSoundVolume(float volume);

    static constexpr float DefaultWidth = 1920;
    static constexpr float DefaultHeight = 1080;

private:
    float _soundVolume = 1;
};

}  // namespace engine::ui
