// The in-game interface drawn over the table, as the game scene builds it: the operation row with
// its key tabs while a discard is claimable, and the settlement page at the game's end.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "OffscreenGl.h"
#include "app/SceneRenderer.h"
#include "app/SnapshotTable.h"
#include "app/TileFaceAtlas.h"
#include "app/UiDrawer.h"
#include "engine/Meshes.h"
#include "engine/ui/Root.h"
#include "hud/HudFixture.h"

namespace scmj::app {
namespace {

using P = MajTablePosition;
using test::Option;
using test::Tile;

class HudDrawingTest : public test::HudFixture {
protected:
    // The table of `game` with the interface over it, compared with the golden image `name`.
    void ExpectPicture(const MajGame& game, const std::string& name) {
        std::string why;
        Window* window = testing::OffscreenGl::Get(why);
        if (window == nullptr) GTEST_SKIP() << "no OpenGL here, even offscreen: " << why;
        static SceneRenderer* renderer = [] {
            auto* made = new SceneRenderer();
            made->SetTexture(engine::tilefaces::Texture, TileFaceAtlas::Draw());
            return made;
        }();
        static UiDrawer* drawer = new UiDrawer(*window, InterfaceTexts());
        auto table = engine::Node::CreateRoot("Table");
        BuildSnapshotTable(*table, game);
        engine::Node* roots[] = {table.get()};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer->Render(roots, window->DrawableSize());
        drawer->Draw(engine::ui::Root::Instance());
        testing::ExpectMatchesGolden(window->ReadPixels(), name);
        window->Swap();
    }
};

TEST_F(HudDrawingTest, AClaimableDiscardShowsItsButtonsWithTheirKeys) {
    StartAndAnnounce(Snapshot(1, P::South));
    const MajGame offered = Snapshot(2, P::South,
                                     {Option(MajOperation::Pong, {Tile(4, 2)}), Option(MajOperation::Kong, {Tile(4, 2)}),
                                      Option(MajOperation::Pass)});
    UpdateAndAnnounce(offered);
    ASSERT_EQ(ShownButtons(), (std::set<std::string>{"pong", "kong", "pass"}));
    ExpectPicture(offered, "hud-options");
}

TEST_F(HudDrawingTest, TheSettlementPageListsTheSeats) {
    const MajGame game = Snapshot(1, P::South);
    StartAndAnnounce(game);
    GameOver over;
    over.players.emplace();
    for (auto seat : {P::East, P::South, P::West, P::North}) {
        Player player;
        player.seat = seat;
        player.user.emplace();
        player.user->nickname = "玩家" + std::to_string(static_cast<int>(seat));
        over.players->push_back(player);
    }
    CombatRecord east;
    east.seat = P::East;
    east.settle = "123456";
    east.kongCount = 1;
    east.maxComboRate = 3;
    east.maxComboName = "清一色";
    CombatRecord south;
    south.seat = P::South;
    south.settle = "-250";
    over.reviews = std::vector<CombatRecord>{east, south};
    ui.presenter->OnGameOver(over);
    ExpectPicture(game, "hud-settlement");
}

}  // namespace
}  // namespace scmj::app
