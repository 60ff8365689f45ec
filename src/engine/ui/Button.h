#pragma once
// A button: a title, an icon, and a selected state that a check button flips on every tap. The
// title is rich text: runs of text and inline pictures ("12", a 19 × 16 icon, "复活"), given as
// markup or built from spans. A button with a sound plays it at the root's UI sound volume.
#include "engine/ui/Element.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class ButtonMode { Common, Check, Radio };

class Button : public Element {
public:
    using Element::Element;
    static constexpr const char* KindName = "button";
    std::string Kind() const override { return KindName; }

    // The title's markup.
    const std::string& Title() const { return _title; }
    void SetTitle(std::string title);
    // Sets the title from runs of text and pictures (RichTextSpan::Run, RichTextSpan::Picture).
    void SetTitle(std::vector<RichTextSpan> runs);
    // The title's runs, images resolved to their pictures and sizes, and its text without markup.
    const std::vector<RichTextSpan>& TitleSpans() const { return _titleSpans; }
    std::string PlainTitle() const;
    // The title laid out at `titleFontSize` with the drawer's text measure.
    RichTextLayout LayoutTitle(const RichText::Measure& measure) const {
        return RichText::Layout(_titleSpans, titleFontSize, measure);
    }
    float titleFontSize = 24;
    Color titleColor;
    const std::string& Icon() const { return _icon; }
    void SetIcon(std::string url);
    // The icon's decoded picture and the size it is shown at.
    const std::shared_ptr<Picture>& IconPicture() const { return _iconPicture; }
    float IconWidth() const { return _iconWidth; }
    float IconHeight() const { return _iconHeight; }
    ButtonMode Mode() const { return _mode; }
    void SetMode(ButtonMode mode) { _mode = mode; }
    bool Selected() const { return _selected; }
    // Setting the state from code raises no event.
    void SetSelected(bool selected) { _selected = selected; }
    // A "ui://Package/item" sound played on every tap; empty for none.
    const std::string& Sound() const { return _sound; }
    void SetSound(std::string url) { _sound = std::move(url); }

    // This button is the way back of its page or dialog ("back" in a package): Root::GoBack, the
    // Esc key, presses it.
    bool goesBack = false;

    // Raised after a tap changed the selected state of a check or radio button.
    Event<Button&> onChanged;

protected:
    void OnTap() override;

private:
    std::string _title;
    std::vector<RichTextSpan> _titleSpans;
    std::string _icon;
    std::shared_ptr<Picture> _iconPicture;
    float _iconWidth = 0;
    float _iconHeight = 0;
    std::string _sound;
    ButtonMode _mode = ButtonMode::Common;
    bool _selected = false;
};

}  // namespace engine::ui
