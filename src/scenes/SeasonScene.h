#pragma once
// The season list: the server's seasons of the rule "scmj" with base score, players online and
// balance range. Tapping a row joins that season's matchmaking and moves to the waiting scene.
// A component of the season scene's UI node; the scene's MatchService sits on the same node.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "wire/Records.h"

#include <vector>

namespace scmj {

class SeasonScene : public engine::Component {
public:
    SeasonScene();

    // The row shown for a season.
    static void RenderRow(const SeasonModel& season, engine::ui::Element& row);

    engine::ui::List* list = nullptr;
    engine::ui::Button* btnBack = nullptr;
    std::vector<SeasonModel> dataArray;

protected:
    void Start() override;

private:
    void OnRowTapped(engine::ui::Element& row);
};

}  // namespace scmj
