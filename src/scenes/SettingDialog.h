#pragma once
// The settings dialog: a panel with effect and music volume sliders bound to the stored volumes,
// each with its value in per cent, and the drawing's quality tier (auto, high, light) bound to
// its stored choice. Opened from
// the hall and the game HUD with std::make_shared<SettingDialog>()->Show(); the UI root holds it
// while it is shown.
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Window.h"
#include "net/DefConfig.h"

#include <string>
#include <utility>
#include <vector>

namespace scmj {

class SettingDialog : public engine::ui::Window {
public:
    SettingDialog();

    float effectV = DefConfig::EFFECT;
    float musicV = DefConfig::MUSIC;
    engine::ui::Slider* es = nullptr;
    engine::ui::Slider* ms = nullptr;
    engine::ui::Button* closeBtn = nullptr;
    // The quality choices, each with the stored value it stands for.
    std::vector<std::pair<engine::ui::Button*, std::string>> qualityBtns;
    engine::ui::Text* effectText = nullptr;
    engine::ui::Text* musicText = nullptr;

protected:
    void OnInit() override;

private:
    void OnSliderChanged(engine::ui::Slider& slider);
    static void ShowVolume(engine::ui::Text* label, float volume);
};

}  // namespace scmj
