#pragma once
// The level list: nine levels unlocked by the number of games the player has played, an
// achievements page and an introduction page (pages of "type"). Tapping an unlocked level joins
// matchmaking in place; the match success loads the game. A component of the level scene's UI
// node; the scene's MatchService sits on the same node.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controller.h"
#include "engine/ui/List.h"
#include "wire/Records.h"

#include <array>
#include <cstdint>
#include <utility>

namespace scmj {

class MatchService;

class GuanqiaScene : public engine::Component {
public:
    static constexpr int LevelCount = 9;

    // What one level row shows: unlocked, and its star state (0 to 2).
    struct LevelState {
        bool unlocked = false;
        int star = 0;
    };
    // The rows for a played-games total, and the highest unlocked level.
    static std::pair<std::array<LevelState, LevelCount>, int32_t> Levels(int32_t total);
    // Rows of the achievement list for the highest unlocked level.
    static int EffortRows(int32_t guanqia);

    static constexpr std::array<std::pair<const char*, const char*>, 5> effortData{{
        {"初入江湖", "首次登录游戏"},
        {"小试牛刀", "到达九寨沟关卡"},
        {"信手拈来", "到达石象湖关卡"},
        {"名镇一方", "到达青城山关卡"},
        {"天下闻名", "到达贡嘎山关卡"},
    }};

    GuanqiaScene();

    int32_t guanqia = 1;
    engine::ui::List* list = nullptr;
    engine::ui::List* effortList = nullptr;
    // 0 levels, 1 achievements, 2 introduction.
    engine::ui::Controller* type = nullptr;
    engine::ui::Button* btnEffort = nullptr;
    engine::ui::Button* btnIntroduce = nullptr;
    engine::ui::Button* btnBack = nullptr;
    MatchService* matchS = nullptr;

protected:
    void Start() override;

private:
    void ShowLevels(int32_t total);
    void OnLevelTapped(engine::ui::Element& row);
};

}  // namespace scmj
