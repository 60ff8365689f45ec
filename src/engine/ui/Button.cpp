/*
 * Keeps a button's title and icon together with the resolved forms read for drawing, and turns a
 * tap into a sound and a change of selection. Element::Click runs OnTap before onClick, so click
 * handlers already see the new selected state.
 */
#include "engine/ui/Button.h"

#include "engine/AudioBackend.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"

namespace engine::ui {

void Button::SetIcon(std::string url) {
    _icon = std::move(url);
    PictureSource source = Package::LoadPicture(_icon);
    _iconPicture = std::move(source.picture);
    _iconWidth = source.width;
    _iconHeight = source.height;
}

void Button::SetTitle(std::string title) {
    _titleSpans = RichText::Parse(title);
    RichText::ResolveImages(_titleSpans);
    _title = std::move(title);
}

void Button::SetTitle(std::vector<RichTextSpan> runs) {
    // The markup is taken first, while the runs are still as the caller gave them and not yet
    // moved away.
    _title = RichText::Markup(runs);
    RichText::ResolveImages(runs);
    _titleSpans = std::move(runs);
}

std::string Button::PlainTitle() const { return RichText::PlainTextOf(_titleSpans); }

void Button::OnTap() {
    if (!_sound.empty()) {
        if (auto clip = Package::LoadSound(_sound)) {
            float volume = Root::Instance().SoundVolume();
            if (volume > 0) AudioBackend::Current().Play(clip, false, volume);
        }
    }
    if (_mode == ButtonMode::Check) {
        _selected = !_selected;
        onChanged.Invoke(*this);
    } else if (_mode == ButtonMode::Radio && !_selected) {
        // A tap on a radio button already selected changes nothing and raises no event.
        _selected = true;
        onChanged.Invoke(*this);
    }
}

}  // namespace engine::ui
