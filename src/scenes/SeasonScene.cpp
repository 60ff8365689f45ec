/*
 * Fills a virtual list with the seasons the server returns and joins matchmaking for the row that
 * is tapped. Start binds the list and the back button and then requests the seasons. The answer
 * replaces dataArray and sets the item count; rendering and tapping both look a row up in
 * dataArray by its index. A successful join hands the season and the seat to the match scene.
 */
#include "scenes/SeasonScene.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scope.h"
#include "engine/Node.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Package.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "net/MajApi.h"
#include "scenes/SceneView.h"
#include "scenes/Tip.h"
#include "session/MJSceneManager.h"
#include "session/MatchService.h"
#include "session/TransKey.h"
#include "util/NumberFormatter.h"

#include <fmt/format.h>

namespace scmj {

SeasonScene::SeasonScene() { engine::ui::Package::AddPackage("Basic"); }

void SeasonScene::RenderRow(const SeasonModel& season, engine::ui::Element& row) {
    if (auto* icon = row.GetChild<engine::ui::Loader>("icon"))
        icon->SetUrl(fmt::format("ui://Match/img_season_mode_{0}", season.level));
    if (auto* score = row.GetChild<engine::ui::Text>("score")) score->SetText(fmt::format("底分{0}", season.cardinal));
    if (auto* count = row.GetChild<engine::ui::Text>("count")) count->SetText(std::to_string(season.online));
    if (auto* limit = row.GetChild<engine::ui::Text>("limit")) {
        const std::string low = NumberFormatter::Currency(static_cast<double>(season.balanceMin));
        // A maximum of zero or less means there is no upper limit, so the text is the minimum
        // followed by "以上" instead of a range.
        limit->SetText(season.balanceMax <= 0
                           ? low + "以上"
                           : low + "-" + NumberFormatter::Currency(static_cast<double>(season.balanceMax)));
    }
}

void SeasonScene::Start() {
    engine::Log::Trace("SeasonScene Start");
    const engine::ui::Element& view = SceneView(*this);
    list = &view.Require<engine::ui::List>("main/list");
    btnBack = &view.Require<engine::ui::Button>("main/btnBack");
    if (btnBack) {
        btnBack->onClick.Set([](engine::ui::Element&) {
            engine::FrameLoop::Instance().LoadScene(static_cast<int>(SceneType::Hall));
        });
    }
    if (!list) return;
    list->SetVirtual();
    list->itemRenderer = [this](int index, engine::ui::Element& row) {
        if (index >= 0 && index < static_cast<int>(dataArray.size())) RenderRow(dataArray[index], row);
    };
    list->onClickItem.Set([this](engine::ui::Element& row) { OnRowTapped(row); });

    // The request is tied to this component's lifetime, because its answer writes to dataArray and
    // list through this.
    engine::Scope::Use use(Lifetime());
    MajApi::GetSeasonList("scmj", [this](int32_t code, std::string msg, std::optional<SeasonResponse> answer) {
        if (code != 0) {
            engine::Log::Trace("/api/v1/seasons code: {0}, message: {1}", code, msg);
            // A failed request leaves the rows as they were.
            return;
        }
        dataArray = answer && answer->list ? *answer->list : std::vector<SeasonModel>{};
        // The count is set after dataArray is replaced, since the renderer reads the new rows by
        // index.
        list->SetNumItems(static_cast<int>(dataArray.size()));
    });
}

void SeasonScene::OnRowTapped(engine::ui::Element& row) {
    const int index = list->ItemIndexOf(row);
    if (index < 0 || index >= static_cast<int>(dataArray.size())) return;
    auto* service = GetNode().GetComponent<MatchService>();
    if (!service) {
        engine::Log::Error("SeasonScene on {} has no MatchService", GetNode().Name());
        return;
    }
    // Copied out of dataArray, so the answer's handler needs neither the array nor this component.
    const std::string season = dataArray[index].id.value_or("");
    engine::Scope::Use use(Lifetime());
    service->StartMatch(season, MatchType::Default, [season](int32_t code, const JoinMatchResp* answer) {
        if (code != 0) {
            Tip::ShowText("匹配失败");
            return;
        }
        TransData handed;
        handed[TransKey::SEASON] = season;
        // An answer without a body still opens the match scene, with Center as the seat.
        handed[TransKey::SEAT] = answer ? answer->seat : MajTablePosition::Center;
        MJSceneManager::Scene::Open(SceneType::Match, std::move(handed));
    });
}

}  // namespace scmj
