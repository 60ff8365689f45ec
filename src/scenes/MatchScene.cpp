/*
 * Shows the wait for a match and lets the player give it up. Start passes the handed-over season
 * and seat to the MatchService on the same node, and Update counts the label down from frame
 * times. Reaching zero just stops the label; nothing here leaves the scene then.
 */
#include "scenes/MatchScene.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Package.h"
#include "engine/ui/Panel.h"
#include "scenes/SceneView.h"
#include "scenes/Tip.h"
#include "session/MatchService.h"
#include "session/SceneType.h"
#include "session/TransKey.h"
#include "session/Transfer.h"

#include <fmt/format.h>

namespace scmj {

MatchScene::MatchScene() { engine::ui::Package::AddPackage("Basic"); }

// 300 gives "05:00", 60 gives "01:00" and 59 gives "59"; negative values show as "00".
std::string MatchScene::CountdownText(int32_t seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds >= 60) return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
    return fmt::format("{:02}", seconds);
}

void MatchScene::Start() {
    const Transfer& transfer = Transfer::instance();
    // Without a handed-over season the string stays empty, and that is what the service receives.
    if (const auto* handed = transfer.Get<std::string>(TransKey::SEASON)) season = *handed;
    const MajTablePosition* seat = transfer.Get<MajTablePosition>(TransKey::SEAT);

    const engine::ui::Element& view = SceneView(*this);
    countLab = &view.Require<engine::ui::Text>("main/countLab");
    btnCancel = &view.Require<engine::ui::Button>("main/btnCancel");
    list = view.GetChildByPath<engine::ui::List>("main/list");
    auto* service = GetNode().GetComponent<MatchService>();
    if (service) {
        service->_season = season;
        if (seat) service->_seat = *seat;
    } else {
        engine::Log::Error("MatchScene on {} has no MatchService", GetNode().Name());
    }
    engine::Log::Trace("Match scene start, season = {}", season);
    // The join left its blocking "匹配中" overlay up; this scene shows the wait itself, and the
    // overlay would keep "btnCancel" from being pressed.
    Tip::HideLoading();
    btnCancel->onClick.Set([this, service](engine::ui::Element&) {
        if (service) service->CancelMatch(season);
        engine::FrameLoop::Instance().LoadScene(static_cast<int>(SceneType::Hall));
    });
}

void MatchScene::Update() {
    timer += engine::FrameLoop::Instance().DeltaTime();
    // Frame times add up until a full second has passed, so the first text written is "04:59".
    if (timer < 1.0f || countdown <= 0) return;
    timer = 0;
    --countdown;
    countLab->SetText(CountdownText(countdown));
}

}  // namespace scmj
