/*
 * Connects the small balance bar to the shop: a button opens the dialog on its tab, and the bar's
 * figures are written by ChargeDialog::ShowBalances, from its own request at the start and from
 * the shop's refreshes afterwards. A view without the bar leaves the component idle.
 */
#include "scenes/ChargeMini.h"

#include "engine/Log.h"
#include "engine/Scope.h"
#include "engine/Node.h"
#include "engine/ui/Panel.h"
#include "net/MajApi.h"
#include "scenes/ChargeDialog.h"
#include "scenes/SceneView.h"

namespace scmj {

void ChargeMini::Start() {
    bar = SceneView(*this).FindDescendant("chargeMini");
    if (!bar) return;
    // Pairs the member to fill with the button's name and tab, so one loop can look up and wire
    // them; a button the bar lacks stays null.
    const std::pair<engine::ui::Button**, std::pair<const char*, CHARGE_TAB>> buttons[] = {
        {&diamond, {"btnDiamond", CHARGE_TAB::Diamond}},
        {&bean, {"btnBean", CHARGE_TAB::Bean}},
        {&gold, {"btnGold", CHARGE_TAB::Gold}}};
    for (const auto& [field, entry] : buttons) {
        *field = bar->GetChild<engine::ui::Button>(entry.first);
        if (!*field) continue;
        const CHARGE_TAB tab = entry.second;
        (*field)->onClick.Set([this, tab](engine::ui::Element&) {
            auto dialog = std::make_shared<ChargeDialog>(tab);
            dialog->onBalances = Lifetime().Bind([this](const ExchangeData& balances) {
                if (bar) ChargeDialog::ShowBalances(*bar, balances);
            });
            dialog->Show();
        });
    }
    RefreshBalances();
}

void ChargeMini::RefreshBalances() {
    // Put in place before the request is made. Start calls this only after finding the bar, which
    // the callback relies on when it dereferences it.
    engine::Scope::Use use(Lifetime());
    MajApi::GetBalances([this](int32_t code, std::string msg, std::optional<ExchangeData> balances) {
        if (code != 0 || !balances) {
            engine::Log::Trace("balances code: {0}, message: {1}", code, msg);
            return;
        }
        ChargeDialog::ShowBalances(*bar, *balances);
    });
}

}  // namespace scmj
