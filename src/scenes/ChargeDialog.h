#pragma once
// The shop: a full-screen dialog with a tab of diamond offers (the server's recharge list) and
// fixed tabs of beans and gold. Buying an offer asks for confirmation, then runs the order chain
// of the development gateway ("mock"): create the order, pay it, read the balances again.
// Opened with std::make_shared<ChargeDialog>(tab)->Show(); the UI root holds it while shown.
#include "engine/ui/Button.h"
#include "engine/ui/Controller.h"
#include "engine/ui/List.h"
#include "engine/ui/Window.h"
#include "wire/Records.h"

#include <functional>
#include <vector>

namespace scmj {

enum class CHARGE_TAB { Diamond = 0, Bean = 1, Gold = 2 };

class ChargeDialog : public engine::ui::Window {
public:
    explicit ChargeDialog(CHARGE_TAB tab);

    // Fills a diamond row for an offer.
    static void RenderDiamondRow(const RechargeItem& item, engine::ui::Element& row);
    // Writes the balances into the "diamondTxt", "beanTxt" and "goldTxt" texts below `holder`
    // (those it has).
    static void ShowBalances(const engine::ui::Element& holder, const ExchangeData& balances);
    // Marks the tab button ("tab0" to "tab2") of the page shown as selected, the others not.
    static void MarkTab(const engine::ui::Element& panel, int tab);
    // What the confirmation of a purchase says.
    static std::string ConfirmText(const RechargeItem& item);

    // The purchase chain for the diamond offer of that row (after the confirmation).
    void Buy(int index);

    engine::ui::List* dList = nullptr;
    engine::ui::List* bList = nullptr;
    engine::ui::List* gList = nullptr;
    engine::ui::Controller* ctr = nullptr;
    engine::ui::Button* closeBtn = nullptr;
    std::vector<RechargeItem> dataArr;
    CHARGE_TAB defIdx;
    // Told the balances after every refresh (the scene's balance bar follows the shop).
    std::function<void(const ExchangeData&)> onBalances;

protected:
    void OnInit() override;
    void OnShown() override;

private:
    void OnDiamondPressed(int index);
    void RefreshBalances();
};

}  // namespace scmj
