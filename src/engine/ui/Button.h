#pragma once
// A button: a title (may hold rich-text markup), an icon, and a selected state that a check
// button flips on every tap. A button with a sound plays it at the root's UI sound volume.
#include "engine/ui/Element.h"

namespace engine::ui {

enum class ButtonMode { Common, Check, Radio };

class Button : public Element {
public:
    using Element::Element;
    static constexpr const char* KindName = "button";
    std::string Kind() const override { return KindName; }

    const std::string& Title() const { return _title; }
    void SetTitle(std::string title) { _title = std::move(title); }
    const std::string& Icon() const { return _icon; }
    void SetIcon(std::string url) { _icon = std::move(url); }
    ButtonMode Mode() const { return _mode; }
    void SetMode(ButtonMode mode) { _mode = mode; }
    bool Selected() const { return _selected; }
    // Setting the state from code raises no event.
    void SetSelected(bool selected) { _selected = selected; }
    // A "ui://Package/item" sound played on every tap; empty for none.
    const std::string& Sound() const { return _sound; }
    void SetSound(std::string url) { _sound = std::move(url); }

    // Raised after a tap changed the selected state of a check or radio button.
    Event<Button&> onChanged;

protected:
    void OnTap() override;

private:
    std::string _title;
    std::string _icon;
    std::string _sound;
    ButtonMode _mode = ButtonMode::Common;
    bool _selected = false;
};

}  // namespace engine::ui
