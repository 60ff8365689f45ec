/*
 * Shows the offers and balances the server reports and takes a purchase from a row's button to the
 * paid order. OnInit builds the panel and its handlers; OnShown then requests the offers and the
 * balances, two answers that may arrive in either order. A press goes through OnDiamondPressed and
 * the confirmation to Buy, which ends in RefreshBalances. Answers arrive later, so callbacks that
 * use the dialog hold a weak_ptr beside `this` and check it first.
 */
#include "scenes/ChargeDialog.h"

#include "engine/Log.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Text.h"
#include "net/MajApi.h"
#include "scenes/ConfirmDialog.h"
#include "scenes/Tip.h"
#include "util/Extensions.h"

#include <fmt/format.h>

namespace scmj {
namespace {

using engine::ui::Element;

// Binds the row's "button" once, with the row index attached.
void BindRowButton(Element& row, int index, const std::function<void(int)>& pressed) {
    auto* button = row.GetChild<engine::ui::Button>("button");
    if (!button) return;
    // The index is renewed on each call while the handler is added only once. A row first drawn as
    // 0 and reused as 3 therefore reports 3, because the handler reads the index at the click.
    button->data = index;
    if (!button->onClick.Empty()) return;
    button->onClick.Add([pressed](Element& sender) {
        // The pointer form of any_cast gives null for another type instead of throwing, so such a
        // click is ignored.
        if (const int* at = std::any_cast<int>(&sender.data)) pressed(*at);
    });
}

// A missing amount reads as "0". Text that cannot be converted is logged and shown as it came, so
// one bad balance does not stop the others from being shown.
std::string DisplayAmount(const std::optional<std::string>& amount) {
    if (!amount) return "0";
    try {
        return Extensions::ToDisplayString(*amount, 0);
    } catch (const std::exception& e) {
        engine::Log::Warning("balance \"{}\" is no amount: {}", *amount, e.what());
        return *amount;
    }
}

}  // namespace

// The tab is only remembered here; OnInit applies it once the panel and its page controller exist.
ChargeDialog::ChargeDialog(CHARGE_TAB tab) : Window("ChargeDialog"), defIdx(tab) {
    modal = true;
    engine::ui::Package::AddPackage("Basic");
}

// The bonus is shown apart from the amount: 60 with 6 extra reads "60+6钻石", and without a bonus
// just "60钻石".
void ChargeDialog::RenderDiamondRow(const RechargeItem& item, Element& row) {
    if (auto* title = row.GetChild<engine::ui::Text>("title"))
        title->SetText(fmt::format("{0}{1}钻石", item.amount, item.present > 0 ? fmt::format("+{0}", item.present) : ""));
    if (auto* icon = row.GetChild<engine::ui::Loader>("icon")) {
        // Prices up to and including 128 take the picture named by the offer's sku; a higher one,
        // say 198, shares img_d_128.
        icon->SetUrl(item.price <= 128 ? fmt::format("ui://Recharge/img_d_{0}", item.sku.value_or(""))
                                       : fmt::format("ui://Recharge/img_d_{0}", 128));
    }
    if (auto* button = row.GetChild<engine::ui::Button>("button")) button->SetTitle(fmt::format("{0}元", item.price));
}

void ChargeDialog::ShowBalances(const Element& holder, const ExchangeData& balances) {
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"diamondTxt", &balances.diamonds}, {"beanTxt", &balances.beans}, {"goldTxt", &balances.coins}};
    for (const auto& [name, amount] : fields) {
        // A balance absent from the answer is written as "0", so the previous figure does not stay
        // on screen.
        if (auto* text = holder.FindDescendant<engine::ui::Text>(name)) text->SetText(DisplayAmount(*amount));
    }
}

void ChargeDialog::MarkTab(const Element& panel, int tab) {
    for (int i = 0; i < 3; ++i) {
        if (auto* button = panel.GetChild<engine::ui::Button>("tab" + std::to_string(i))) {
            button->SetMode(engine::ui::ButtonMode::Radio);
            button->SetSelected(i == tab);
        }
    }
}

// Names the total to be received: 60 with 6 extra is confirmed as 66, where the row shows "60+6".
std::string ChargeDialog::ConfirmText(const RechargeItem& item) {
    return fmt::format("购买{0}钻石，价格{1}元。\n本服务器使用测试支付通道：不会扣款，钻石直接到账。", item.amount + item.present,
                       item.price);
}

void ChargeDialog::OnInit() {
    auto content = engine::ui::Package::CreateObject("Recharge", "ChargePanel");
    if (!content) content = std::make_shared<Element>("ChargePanel");
    SetContentPane(content);
    engine::ui::Root& root = engine::ui::Root::Instance();
    content->SetSize(root.Width(), root.Height());
    SetSize(root.Width(), root.Height());
    engine::Log::Trace("ChargePanel size {}x{}", content->Width(), content->Height());
    dList = &content->Require<engine::ui::List>("list1");
    bList = &content->Require<engine::ui::List>("list2");
    gList = &content->Require<engine::ui::List>("list3");
    ctr = content->GetController("barSelect");
    closeBtn = &content->Require<engine::ui::Button>("btnClose");

    // The page is chosen before the onChanged handler is added, so this change marks no tab; the
    // direct MarkTab call below does that for the first page.
    if (ctr) ctr->SetSelectedIndex(static_cast<int>(defIdx));
    else engine::Log::Error("ChargeDialog: ChargePanel has no page switch \"barSelect\"");
    // The tab buttons of the layout switch the page, and the tab of the page shown is marked.
    for (int tab = 0; tab < 3; ++tab) {
        if (auto* button = content->GetChild<engine::ui::Button>("tab" + std::to_string(tab))) {
            // A click only switches the page. The mark follows from onChanged, so a page changed
            // in another way is marked as well.
            button->onClick.Set([this, tab](Element&) {
                if (ctr) ctr->SetSelectedIndex(tab);
            });
        }
    }
    if (ctr) {
        MarkTab(*content, ctr->SelectedIndex());
        ctr->onChanged.Add([content = content.get()](engine::ui::Controller& page) { MarkTab(*content, page.SelectedIndex()); });
    }
    if (closeBtn) closeBtn->onClick.Set([this](Element&) { Hide(); });
    if (dList) {
        dList->itemRenderer = [this](int index, Element& row) {
            // Rows are drawn from dataArr, so an index outside it leaves the row as it is.
            if (index < 0 || index >= static_cast<int>(dataArr.size())) return;
            RenderDiamondRow(dataArr[index], row);
            BindRowButton(row, index, [this](int pressed) { OnDiamondPressed(pressed); });
        };
    }
    // The bean and gold rows come with the layout rather than from a renderer, so their buttons
    // are bound here by child position.
    const std::pair<engine::ui::List*, const char*> fixedLists[] = {{bList, "bean"}, {gList, "gold"}};
    for (const auto& [fixed, kind] : fixedLists) {
        if (!fixed) continue;
        for (int i = 0; i < fixed->NumChildren(); ++i) {
            BindRowButton(*fixed->GetChildAt(i), i, [kind](int pressed) {
                engine::Log::Trace("did clicked {} button {}", kind, pressed);
            });
        }
    }
}

void ChargeDialog::OnShown() {
    std::weak_ptr<Element> alive = weak_from_this();
    MajApi::RechargeList([this, alive](int32_t, std::string, std::optional<RechargeListResp> answer) {
        // A failed or empty answer keeps the offers already shown.
        if (alive.expired() || !answer || !answer->list) return;
        // Stored before SetNumItems, because the row renderer reads dataArr.
        dataArr = *answer->list;
        if (engine::Log::Tracing()) engine::Log::Trace("charge list: {0}", answer->ToString());
        if (dList) dList->SetNumItems(static_cast<int>(dataArr.size()));
    });
    RefreshBalances();
}

void ChargeDialog::OnDiamondPressed(int index) {
    engine::Log::Trace("did clicked diamond button {0}", index);
    if (index < 0 || index >= static_cast<int>(dataArr.size())) return;
    std::weak_ptr<Element> alive = weak_from_this();
    // The confirmation can outlast this dialog, so its callback checks that the dialog still
    // exists before buying.
    std::make_shared<ConfirmDialog>("Recharge", "ConfirmBuy", ConfirmText(dataArr[index]), [this, alive, index] {
        if (!alive.expired()) Buy(index);
    })->Show();
}

// Creates the order, pays it, then reads the balances. The loading tip stays up across both
// requests and is taken down by `fail` or by the success branch, so a new way out of the chain
// must hide it too.
void ChargeDialog::Buy(int index) {
    // Checked again, since dataArr may have been replaced while the confirmation was open.
    if (index < 0 || index >= static_cast<int>(dataArr.size())) return;
    const RechargeItem item = dataArr[index];
    std::weak_ptr<Element> alive = weak_from_this();
    Tip::ShowLoading("支付中", true);
    // Captures nothing of the dialog, so a failure can still be reported after the dialog has
    // gone.
    auto fail = [](int32_t code, const std::string& msg) {
        engine::Log::Trace("purchase failed {} {}", code, msg);
        Tip::HideLoading();
        Tip::ShowText(msg.empty() ? "购买失败，请稍后再试" : msg, true);
    };
    MajApi::CreateOrder("mock", "shop", item.sku.value_or(""), 0,
                        [this, alive, fail](int32_t code, std::string msg, std::optional<OrderData> order) {
        // Without an order id there is nothing to pay, so that counts as a failure even with code
        // 0; an empty message then gets the general text.
        if (code != 0 || !order || !order->orderId) return fail(code, msg);
        MajApi::PayOrder(*order->orderId, 0, [this, alive, fail](int32_t paid, std::string payMsg, std::optional<PayData>) {
            if (paid != 0) return fail(paid, payMsg);
            Tip::HideLoading();
            Tip::ShowText("购买成功");
            // Payment and its tip do not depend on the dialog; only the refresh is skipped when it
            // has gone.
            if (!alive.expired()) RefreshBalances();
        });
    });
}

void ChargeDialog::RefreshBalances() {
    std::weak_ptr<Element> alive = weak_from_this();
    MajApi::GetBalances([this, alive](int32_t code, std::string msg, std::optional<ExchangeData> balances) {
        // On failure the figures on screen stay as they were, and onBalances is not called.
        if (code != 0 || !balances) {
            engine::Log::Trace("balances code: {0}, message: {1}", code, msg);
            return;
        }
        if (alive.expired()) return;
        if (ContentPane()) ShowBalances(*ContentPane(), *balances);
        if (onBalances) onBalances(*balances);
    });
}

}  // namespace scmj
