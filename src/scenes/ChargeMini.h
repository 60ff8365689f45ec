#pragma once
// The small bar of the scenes that show the player's balances: one button per currency, each
// opening the shop on its tab, and the balances themselves, read when the bar starts and again
// whenever a shop it opened refreshed them. A component of the scene's UI node.
#include "engine/Component.h"
#include "engine/ui/Button.h"

namespace scmj {

class ChargeMini : public engine::Component {
public:
    engine::ui::Element* bar = nullptr;
    engine::ui::Button* diamond = nullptr;
    engine::ui::Button* bean = nullptr;
    engine::ui::Button* gold = nullptr;

protected:
    void Start() override;

private:
    void RefreshBalances();
};

}  // namespace scmj
