// Keys on the operation buttons of the real HUD view: a key taps its button only while that button
// and its row are shown, through the row's item click like a mouse tap.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "render/OperationKeys.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"

namespace scmj::app {
namespace {

class OperationKeysTest : public ::testing::Test {
protected:
    OperationKeysTest() {
        hud = engine::ui::Package::CreateObject("Game", "Hud");
        row = hud->GetChildByPath<engine::ui::List>("main/option");
        row->onClickItem.Add([this](engine::ui::Element& item) { tapped.push_back(item.Name()); });
    }

    void Show(const std::string& button) { row->GetChild(button)->SetVisible(true); }

    std::shared_ptr<engine::ui::Element> hud;
    engine::ui::List* row = nullptr;
    std::vector<std::string> tapped;
};

TEST_F(OperationKeysTest, AKeyTapsItsShownButtonAndNothingElse) {
    row->SetVisible(true);
    Show("pong");
    Show("pass");
    EXPECT_TRUE(PressOperationKey(*hud, SDLK_p));
    EXPECT_TRUE(PressOperationKey(*hud, SDLK_SPACE));
    EXPECT_FALSE(PressOperationKey(*hud, SDLK_g));  // kong is not offered
    EXPECT_FALSE(PressOperationKey(*hud, SDLK_q));  // no button's key
    EXPECT_EQ(tapped, (std::vector<std::string>{"pong", "pass"}));
}

TEST_F(OperationKeysTest, TheWinKeyTapsWhicheverWinIsOffered) {
    row->SetVisible(true);
    Show("win_self");
    EXPECT_TRUE(PressOperationKey(*hud, SDLK_h));
    EXPECT_EQ(tapped, (std::vector<std::string>{"win_self"}));
}

TEST_F(OperationKeysTest, AHiddenRowTakesNoKey) {
    Show("pong");
    EXPECT_FALSE(PressOperationKey(*hud, SDLK_p));
    EXPECT_TRUE(tapped.empty());
}

TEST_F(OperationKeysTest, EveryButtonOfTheRowHasALabelAndOnlyThoseDo) {
    for (const auto& child : row->Children()) EXPECT_FALSE(OperationKeyLabel(*child).empty()) << child->Name();
    EXPECT_TRUE(OperationKeyLabel(*hud->GetChildByPath("main/back")).empty());
}

}  // namespace
}  // namespace scmj::app
