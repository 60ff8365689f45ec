#pragma once
// The hall's start, settings and help: "btnStart" opens the level list, "btnSetting" the settings
// dialog, and the help page (page 1 of "sceneType") shows the version. A component of the hall's
// UI node, beside its panel; a MatchService sits on the same node.
#include "engine/Component.h"
#include "engine/ui/Controller.h"
#include "engine/ui/Text.h"

namespace scmj {

class AppHall : public engine::Component {
public:
    AppHall();

    // Page 0 is the hall itself, page 1 the help page.
    engine::ui::Controller* sceneType = nullptr;
    engine::ui::Text* vTxt = nullptr;

protected:
    void Start() override;
};

}  // namespace scmj
