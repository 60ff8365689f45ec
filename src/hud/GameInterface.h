#pragma once
// The in-game interface as scene data: the HUD panel (package "Game", item "Hud") on a node of
// its own with the turn timer, the HUD controller and the event presenter, and the effect players
// bound to the panel's elements. The table scene builds it once when it starts.
#include "engine/Node.h"
#include "engine/VideoPlayer.h"
#include "engine/ui/Panel.h"
#include "hud/HudController.h"
#include "hud/LightingEffect.h"
#include "hud/MajEffectScript.h"
#include "hud/SpriteFrameAnimation.h"
#include "hud/UIRender.h"
#include "table/TimerScript.h"

#include <array>

namespace scmj {

struct GameInterface {
    engine::ui::Panel* panel = nullptr;
    TimerScript* timer = nullptr;
    HudController* hud = nullptr;
    UIRender* presenter = nullptr;
    LightingEffect* lighting = nullptr;
    engine::VideoPlayer* video = nullptr;
    // In view-seat order: the local player's seat first.
    std::array<MajEffectScript*, 4> effects{};

    // Builds the interface under `parent` ("GameInterface" and its children).
    static GameInterface Build(engine::Node& parent);
};

}  // namespace scmj
