/*
 * Wires the hall's buttons when the component starts. Start keeps the page controller and the
 * version text, then registers click handlers that load a scene, show a dialog or switch the page.
 * The handlers run later and reach the page through the stored sceneType, so it is looked up
 * first.
 */
#include "scenes/AppHall.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Package.h"
#include "engine/ui/Panel.h"
#include "scenes/SettingDialog.h"
#include "scenes/SceneView.h"
#include "session/SceneType.h"
#include "util/AppVersion.h"

namespace scmj {

using engine::ui::Button;

AppHall::AppHall() { engine::ui::Package::AddPackage("Basic"); }

void AppHall::Start() {
    engine::Log::Trace("AppHall Start");
    const engine::ui::Element& view = SceneView(*this);
    sceneType = &view.Require("main").RequireController("sceneType");
    vTxt = &view.Require<engine::ui::Text>("main/help/vTxt");
    // Written once here, so that opening the help page only has to change the controller's index.
    vTxt->SetText("版本号：v" + std::string(AppVersion()));

    view.Require<Button>("main/btnStart").onClick.Set([](engine::ui::Element&) {
        engine::FrameLoop::Instance().LoadScene(static_cast<int>(SceneType::Guanqia));
    });
    view.Require<Button>("main/btnSetting").onClick.Set([](engine::ui::Element&) {
        engine::Log::Trace("AppHall open settings");
        std::make_shared<SettingDialog>()->Show();
    });
    // The help page has no button of its own in the hall's layout otherwise.
    if (auto* help = view.GetChildByPath<Button>("main/btnHelp")) {
        // Works as a pair with "btnBack" on the same controller: this selects page 1, that one
        // returns to page 0.
        help->onClick.Set([this](engine::ui::Element&) {
            if (sceneType) sceneType->SetSelectedIndex(1);
        });
    }
    view.Require<Button>("main/help/btnBack").onClick.Set([this](engine::ui::Element&) { sceneType->SetSelectedIndex(0); });
}

}  // namespace scmj
