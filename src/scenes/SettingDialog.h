#pragma once
// The settings dialog: effect and music volume sliders bound to the stored volumes. Opened from
// the hall and the game HUD with std::make_shared<SettingDialog>()->Show(); the UI root holds it
// while it is shown.
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Window.h"
#include "net/DefConfig.h"

namespace scmj {

class SettingDialog : public engine::ui::Window {
public:
    SettingDialog();

    float effectV = DefConfig::EFFECT;
    float musicV = DefConfig::MUSIC;
    engine::ui::Slider* es = nullptr;
    engine::ui::Slider* ms = nullptr;
    engine::ui::Button* closeBtn = nullptr;

protected:
    void OnInit() override;

private:
    void OnSliderChanged(engine::ui::Slider& slider);
};

}  // namespace scmj
