/*
 * Builds the settings window from its UI package and keeps sliders, labels and quality buttons in
 * step with the stored preferences. OnInit loads the stored values, fills the controls and then
 * attaches their handlers. Both sliders share one handler, which tells them apart by address,
 * while the quality buttons save their choice themselves.
 */
#include "scenes/SettingDialog.h"

#include "audio/SourceManager.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Text.h"
#include "net/LocalKey.h"

#include <cmath>

#include <fmt/format.h>

namespace scmj {

using engine::ui::Slider;

SettingDialog::SettingDialog() : Window("SettingDialog") { modal = true; }

void SettingDialog::OnInit() {
    auto content = engine::ui::Package::CreateObject("Hall", "Setting");
    if (!content) throw engine::ui::MissingElement("UI package Hall has no usable item Setting");
    SetContentPane(content);
    MakeFullScreen();

    auto& preferences = engine::Preferences::Default();
    // Without a stored value the default from the member's initializer stays.
    if (auto stored = preferences.GetFloat(LocalKey::EFFECT)) effectV = *stored;
    if (auto stored = preferences.GetFloat(LocalKey::MUSIC)) musicV = *stored;
    engine::Log::Trace("setting dialog volumes: effect {} music {}", effectV, musicV);

    // A package without these is broken; Require names the one that is missing.
    es = &ContentPane()->Require<Slider>("soundSlider");
    ms = &ContentPane()->Require<Slider>("musicSlider");
    closeBtn = &ContentPane()->Require<engine::ui::Button>("btnBack");
    // The volumes in per cent beside the sliders, in layouts that have the labels.
    effectText = ContentPane()->GetChild<engine::ui::Text>("soundTxt");
    musicText = ContentPane()->GetChild<engine::ui::Text>("musicTxt");
    // Volumes are fractions of the slider's maximum. The value is set before the handler is
    // attached, so showing the stored volume does not count as a change by the player.
    es->SetValue(es->Max() * effectV);
    es->onChanged.Set([this](Slider& slider) { OnSliderChanged(slider); });
    ms->SetValue(ms->Max() * musicV);
    ms->onChanged.Set([this](Slider& slider) { OnSliderChanged(slider); });
    ShowVolume(effectText, effectV);
    ShowVolume(musicText, musicV);
    closeBtn->onClick.Set([this](engine::ui::Element&) { Hide(); });

    const std::string quality = preferences.GetString(LocalKey::RENDERQUALITY).value_or("auto");
    for (const auto& [name, value] : {std::pair{"qualityAuto", "auto"}, {"qualityHigh", "high"}, {"qualityLight", "light"}}) {
        auto& button = ContentPane()->Require<engine::ui::Button>(name);
        qualityBtns.emplace_back(&button, value);
        // A stored value that matches none of the three leaves all the buttons unselected.
        button.SetSelected(quality == value);
        // The handler owns its copy of the value, because it runs long after this loop has ended.
        button.onClick.Set([this, value = std::string(value)](engine::ui::Element&) {
            // The buttons act as one group: choosing "high" selects that button and deselects the
            // other two.
            for (auto& [other, otherValue] : qualityBtns) other->SetSelected(otherValue == value);
            auto& store = engine::Preferences::Default();
            store.SetString(LocalKey::RENDERQUALITY, value);
            store.Save();
        });
    }
}

void SettingDialog::OnSliderChanged(Slider& slider) {
    // A slider at 40 of 100 gives 0.4. A maximum of zero counts as silence, which avoids a
    // division by zero.
    float volume = slider.Max() > 0 ? static_cast<float>(slider.Value() / slider.Max()) : 0.0f;
    engine::Log::Trace("setting slider {} changed to {}", slider.Name(), volume);
    auto* sources = SourceManager::Ins;
    auto& preferences = engine::Preferences::Default();
    if (&slider == es) {
        effectV = volume;
        if (sources) {
            sources->ConfigEffectVolume(volume);
        } else {
            // No scene plays sound right now; the choice is still kept for the next one.
            preferences.SetFloat(LocalKey::EFFECT, volume);
            preferences.Save();
        }
        // The UI root has a sound volume of its own, which follows the effect slider whether or
        // not a source manager exists.
        engine::ui::Root::Instance().SetSoundVolume(volume);
        ShowVolume(effectText, volume);
    } else if (&slider == ms) {
        musicV = volume;
        if (sources) {
            sources->ConfigMusicVolume(volume);
        } else {
            preferences.SetFloat(LocalKey::MUSIC, volume);
            preferences.Save();
        }
        ShowVolume(musicText, volume);
    }
}

void SettingDialog::ShowVolume(engine::ui::Text* label, float volume) {
    // Rounded, not cut off: 0.296 shows as 30%. Layouts without the label pass null here.
    if (label) label->SetText(fmt::format("{}%", static_cast<int>(std::lround(volume * 100))));
}

}  // namespace scmj
