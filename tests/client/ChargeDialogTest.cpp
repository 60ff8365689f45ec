// The shop: the rows of the server's offers and a purchase through the development gateway that
// changes the balances shown.
#include "FrontEndFixture.h"

#include "engine/ui/List.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Text.h"
#include "scenes/ChargeDialog.h"

namespace scmj::test {
namespace {

using engine::ui::Text;

TEST(ChargeRowTest, ADiamondRowShowsAmountBonusIconAndPrice) {
    // RenderDiamondRow finds its parts by name, so a bare element with these three children is
    // enough and neither a package nor a server is needed.
    auto row = std::make_shared<engine::ui::Element>("row");
    row->AddChild(std::make_shared<Text>("title"));
    row->AddChild(std::make_shared<engine::ui::Loader>("icon"));
    row->AddChild(std::make_shared<engine::ui::Button>("button"));
    struct Case {
        int64_t amount, present, price;
        const char* sku;
        const char* title;
        const char* icon;
        const char* priceText;
    };
    // A bonus of 0 leaves out the plus part: 60 and 0 give "60钻石", 60 and 6 give "60+6钻石". The
    // icon mostly follows the sku, but diamond-1980 expects img_d_128, so its name cannot be
    // derived from the sku alone.
    for (const Case& c : {Case{60, 0, 6, "diamond-60", "60钻石", "ui://Recharge/img_d_diamond-60", "6元"},
                          Case{60, 6, 6, "diamond-60", "60+6钻石", "ui://Recharge/img_d_diamond-60", "6元"},
                          Case{1980, 0, 198, "diamond-1980", "1980钻石", "ui://Recharge/img_d_128", "198元"}}) {
        RechargeItem item;
        item.amount = c.amount;
        item.present = c.present;
        item.price = c.price;
        item.sku = c.sku;
        ChargeDialog::RenderDiamondRow(item, *row);
        EXPECT_EQ(row->Require<Text>("title").GetText(), c.title);
        EXPECT_EQ(row->Require<engine::ui::Loader>("icon").Url(), c.icon);
        EXPECT_EQ(row->Require<engine::ui::Button>("button").Title(), c.priceText);
    }
}

class ChargeDialogTest : public FrontEndFixture {};

TEST_F(ChargeDialogTest, AConfirmedMockPurchaseCreditsItsDiamondsOnceAndTheBarShowsThem) {
    StartServerAndClient();
    LogInToHall();
    auto& barDiamonds = Need("chargeMini").Require<Text>("diamondTxt");
    // Balances arrive from the server after the hall opens, so the starting 100 is waited for
    // before anything is bought.
    ASSERT_TRUE(Pump([&] { return barDiamonds.GetText() == "100"; }));

    Need("chargeMini").Require<engine::ui::Button>("btnDiamond").Click();
    auto& offers = Need<engine::ui::List>("list1");
    ASSERT_TRUE(Pump([&] { return offers.NumItems() == 3; }));
    // Rows count from 0, so this is the second of the three offers.
    auto& offer = offers.GetChildAt(1)->Require<engine::ui::Button>("button");
    EXPECT_EQ(offer.Title(), "30元");

    // Cancelling the confirmation buys nothing.
    offer.Click();
    Need("ConfirmBuy").Require<engine::ui::Button>("btnCancel").Click();
    // The dialog must be gone without another frame. That nothing was bought shows in the final
    // balance, which has room for one purchase only.
    EXPECT_EQ(Find("ConfirmBuy"), nullptr);

    offer.Click();
    EXPECT_NE(Need("ConfirmBuy").Require<engine::ui::RichText>("title").PlainText().find("测试支付通道"),
              std::string::npos);
    Need("ConfirmBuy").Require<engine::ui::Button>("btnOk").Click();
    ASSERT_TRUE(Pump([&] { return ToastShown("购买成功"); }));
    // 100 at the start plus 330 from this offer makes 430; crediting it twice would show 760. The
    // toast and the balance are waited for separately, since the balance may change some frames
    // later.
    ASSERT_TRUE(Pump([&] { return barDiamonds.GetText() == "430"; }));
    EXPECT_EQ(Need("ChargePanel").Require<Text>("diamondTxt").GetText(), "430");
    // Reading the server's store as well proves that the labels show a real credit and not a sum
    // made by the client.
    EXPECT_EQ(gameServer->GetStore().Balance(AccountOf(LocalAccount::DefaultId), 1), 430);

    // The tab of the page shown is marked, and follows a press on another tab.
    const auto selectedTabs = [this] {
        // The names of all marked tabs are joined, so a tab that stays marked after the switch
        // would give "tab0tab2" and fail the comparison.
        std::string selected;
        for (const char* tab : {"tab0", "tab1", "tab2"})
            if (Need<engine::ui::Button>(tab).Selected()) selected += tab;
        return selected;
    };
    EXPECT_EQ(selectedTabs(), "tab0");
    Press("tab2");
    EXPECT_EQ(Need("ChargePanel").RequireController("barSelect").SelectedIndex(), 2);
    EXPECT_EQ(selectedTabs(), "tab2");

    Press("btnClose");
    EXPECT_EQ(Find("ChargePanel"), nullptr);
}

}  // namespace
}  // namespace scmj::test
