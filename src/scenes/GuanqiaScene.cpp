/*
 * Turns the player's games total into unlocked levels and stars, and starts matchmaking for the
 * level tapped. Start binds the view and asks for the combat profile; its answer drives
 * ShowLevels, which fills both lists and records the highest level in guanqia and in Transfer.
 * OnLevelTapped checks taps against that value, so until the profile arrives only level 1 can be
 * played.
 */
#include "scenes/GuanqiaScene.h"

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
#include "session/MatchService.h"
#include "session/SceneType.h"
#include "session/Transfer.h"

namespace scmj {

using UiElement = engine::ui::Element;

GuanqiaScene::GuanqiaScene() { engine::ui::Package::AddPackage("Basic"); }

// Level k uses up 15 * k games, and the next level opens if at least one game is left over. With a
// total of 20, level 1 sees 20 and gets star 2, level 2 sees the remaining 5 and gets star 0, and
// the remainder then drops below 1, so the highest is 2. Totals below 2, negatives included, count
// as 1, which keeps level 1 unlocked.
std::pair<std::array<GuanqiaScene::LevelState, GuanqiaScene::LevelCount>, int32_t> GuanqiaScene::Levels(
    int32_t total) {
    std::array<LevelState, LevelCount> rows{};
    int32_t highest = 1;
    int64_t left = total < 2 ? 1 : total;
    for (int k = 1; k <= LevelCount; ++k) {
        if (left < 1) break;
        LevelState& row = rows[k - 1];
        row.unlocked = true;
        row.star = left >= 10 * k ? 2 : left >= 5 * k ? 1 : 0;
        highest = k;
        left -= 15 * k;
    }
    return {rows, highest};
}

int GuanqiaScene::EffortRows(int32_t level) {
    if (level >= 9) return 4;
    if (level >= 5) return 3;
    if (level >= 3) return 2;
    return 1;
}

void GuanqiaScene::Start() {
    const UiElement& view = SceneView(*this);
    list = &view.Require<engine::ui::List>("main/list");
    effortList = &view.Require<engine::ui::List>("main/effortList");
    btnEffort = &view.Require<engine::ui::Button>("main/btnEffort");
    btnIntroduce = &view.Require<engine::ui::Button>("main/btnIntroduce");
    btnBack = &view.Require<engine::ui::Button>("main/btnBack");
    type = &view.Require("main").RequireController("type");
    matchS = GetNode().GetComponent<MatchService>();

    // From a sub-page the button first returns to the levels; a press on page 0 leaves for the
    // hall.
    btnBack->onClick.Set([this](UiElement&) {
        if (type->SelectedIndex() != 0) {
            type->SetSelectedIndex(0);
            return;
        }
        engine::FrameLoop::Instance().LoadScene(static_cast<int>(SceneType::Hall));
    });
    // The achievements and the introduction are pages of "type".
    btnEffort->onClick.Set([this](UiElement&) { type->SetSelectedIndex(1); });
    btnIntroduce->onClick.Set([this](UiElement&) { type->SetSelectedIndex(2); });
    list->onClickItem.Set([this](UiElement& row) { OnLevelTapped(row); });
    effortList->itemRenderer = [](int index, UiElement& row) {
        if (index < 0 || index >= static_cast<int>(effortData.size())) return;
        if (auto* title = row.GetChild<engine::ui::Text>("title")) title->SetText(effortData[index].first);
        if (auto* desc = row.GetChild<engine::ui::Text>("desc")) desc->SetText(effortData[index].second);
    };

    // The callback captures this, so the request is made under the component's lifetime.
    engine::Scope::Use use(Lifetime());
    MajApi::GetCombatProfile([this](int32_t code, std::string, std::optional<CombatProfile> profile) {
        if (code != 0 || !profile) {
            Tip::ShowText("关卡信息获取失败，请返回重试");
            return;
        }
        ShowLevels(profile->total);
    });
}

void GuanqiaScene::ShowLevels(int32_t total) {
    const auto [rows, highest] = Levels(total);
    if (list) {
        if (list->NumItems() < LevelCount) list->SetNumItems(LevelCount);
        for (int k = 1; k <= LevelCount; ++k) {
            UiElement* row = list->GetChildAt(k - 1);
            if (!row) break;
            if (auto* title = row->GetChild<engine::ui::Text>("title")) title->SetText(std::to_string(k));
            if (auto* badge = row->GetChild<engine::ui::Loader>("badge"))
                badge->SetUrl("ui://GuanQia/img_guanqia_" + std::to_string(k));
            // Zero-based index that OnLevelTapped reads back from the row.
            row->data = k - 1;
            // Locked rows keep the lock and star states they already have.
            if (!rows[k - 1].unlocked) continue;
            if (auto* lock = row->GetController("lock")) lock->SetSelectedIndex(1);
            if (auto* star = row->GetController("star")) star->SetSelectedIndex(rows[k - 1].star);
        }
    }
    guanqia = highest;
    Transfer::instance().guanqia = highest;
    if (effortList) {
        effortList->SetVirtual();
        effortList->SetNumItems(EffortRows(highest));
    }
}

void GuanqiaScene::OnLevelTapped(UiElement& row) {
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing, and the row's list position is then used.
    const int* attached = std::any_cast<int>(&row.data);
    const int index = attached ? *attached : list->ItemIndexOf(row);
    if (index < 0) return;
    // The index is zero-based and guanqia one-based: with guanqia 2, indexes 0 and 1 pass and 2 is
    // refused.
    if (index >= guanqia) {
        Tip::ShowText("当前关卡未解锁");
        return;
    }
    Transfer::instance().curGuanqia = index + 1;
    if (!matchS) {
        engine::Log::Error("GuanqiaScene on {} has no MatchService", GetNode().Name());
        return;
    }
    engine::Scope::Use use(Lifetime());
    matchS->StartMatch("room1", MatchType::Default, [](int32_t code, const JoinMatchResp*) {
        if (code != 0) Tip::ShowText("匹配失败，请稍后再试");
    });
}

}  // namespace scmj
