// The in-game interface drawn over the game table, both following the same snapshots: the
// operation row with its key tabs while a discard is claimable, and the settlement page at the
// game's end.
#include <gtest/gtest.h>

#include "DrawnFrame.h"
#include "GoldenImage.h"
#include "OffscreenGl.h"
#include "support/HudFixture.h"

namespace scmj::app {
namespace {

using P = MajTablePosition;
using test::Option;
using test::Tile;

class HudDrawingTest : public test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        AddTable();
    }

    // The table at rest with the interface over it, compared with the golden image `name`.
    void ExpectPicture(const std::string& name) {
        ASSERT_TRUE(TableAtRest()) << "the table did not come to rest";
        std::string why;
        Window* window = testing::OffscreenGl::Get(why);
        if (window == nullptr) GTEST_SKIP() << "no OpenGL here, even offscreen: " << why;
        engine::Node* roots[] = {&scene().Root()};
        testing::ExpectMatchesGolden(testing::DrawFrame(*window, roots, true).picture, name);
    }
};

TEST_F(HudDrawingTest, AClaimableDiscardShowsItsButtonsWithTheirKeys) {
    StartAndAnnounce(SeenByItsPlayer(Snapshot(1, P::South)));
    const MajGame offered = SeenByItsPlayer(Snapshot(
        2, P::South,
        {Option(MajOperation::Pong, {Tile(4, 2)}), Option(MajOperation::Kong, {Tile(4, 2)}), Option(MajOperation::Pass)}));
    UpdateAndAnnounce(offered);
    ASSERT_EQ(ShownButtons(), (std::set<std::string>{"pong", "kong", "pass"}));
    ExpectPicture("hud-options");
}

TEST_F(HudDrawingTest, TheSettlementPageListsTheSeats) {
    StartAndAnnounce(SeenByItsPlayer(Snapshot(1, P::South)));
    ui.presenter->OnGameOver(FourSeatSettlement());
    ExpectPicture("hud-settlement");
}

}  // namespace
}  // namespace scmj::app
