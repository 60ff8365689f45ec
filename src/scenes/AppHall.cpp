#include "scenes/AppHall.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Package.h"
#include "engine/ui/Panel.h"
#include "scenes/SettingDialog.h"
#include "scenes/detail/Lookup.h"
#include "session/SceneType.h"
#include "util/AppVersion.h"

namespace scmj {

using engine::ui::Button;

AppHall::AppHall() { engine::ui::Package::AddPackage("Basic"); }

void AppHall::Start() {
    engine::Log::Trace("AppHall Start");
    auto* panel = GetNode().GetComponent<engine::ui::Panel>();
    if (!panel) {
        engine::Log::Error("AppHall on {} has no UI panel", GetNode().Name());
        return;
    }
    const engine::ui::Component& view = panel->Ui();
    if (auto* main = view.GetChild("main")) sceneType = main->GetController("sceneType");
    if (!sceneType) engine::Log::Error("AppHall: the view has no page switch \"sceneType\"");
    vTxt = detail::Lookup<engine::ui::Text>(view, "main/help/vTxt", "AppHall");
    if (vTxt) vTxt->SetText("版本号：v" + std::string(AppVersion()));

    if (auto* start = detail::Lookup<Button>(view, "main/btnStart", "AppHall")) {
        start->onClick.Set([](engine::ui::Component&) {
            engine::FrameLoop::Instance().LoadScene(static_cast<int>(SceneType::Guanqia));
        });
    }
    if (auto* setting = detail::Lookup<Button>(view, "main/btnSetting", "AppHall")) {
        setting->onClick.Set([](engine::ui::Component&) {
            engine::Log::Trace("AppHall open settings");
            std::make_shared<SettingDialog>()->Show();
        });
    }
    // The help page has no button of its own in the hall's layout otherwise.
    if (auto* help = view.GetChildByPath<Button>("main/btnHelp")) {
        help->onClick.Set([this](engine::ui::Component&) {
            if (sceneType) sceneType->SetSelectedIndex(1);
        });
    }
    if (auto* back = detail::Lookup<Button>(view, "main/help/btnBack", "AppHall")) {
        back->onClick.Set([this](engine::ui::Component&) {
            if (sceneType) sceneType->SetSelectedIndex(0);
        });
    }
}

}  // namespace scmj
