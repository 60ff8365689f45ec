// The pixel half of the drawn-table check on software GL: a game exchanging across the table is
// seen whole by the player, tile by tile; a hand hidden behind something solid after the exchange
// fails by tile, seat and region, though every tile stands where it should, and its picture is
// written beside the others.
#include <gtest/gtest.h>

#include "OffscreenGl.h"
#include "app/DrawnTableCheck.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "render/SceneRenderer.h"
#include "render/TileFaceAtlas.h"
#include "session/MajService.h"
#include "support/MisdrawnHand.h"
#include "support/RecordedGame.h"
#include "support/TempFolder.h"
#include "table/TablePlayback.h"

namespace scmj::app {
namespace {

using P = MajTablePosition;

class DrawnTableCheckTest : public ::testing::Test {
protected:
    // Plays the game of `seed` for `seat` with the whole drawn check; its difference, or "".
    std::string Played(uint64_t seed, P seat, TableScene::PartFactories parts = {}) {
        static SceneRenderer* renderer = [] {
            auto* made = new SceneRenderer();
            made->SetTexture(engine::tilefaces::Texture, TileFaceAtlas::Draw());
            return made;
        }();
        DrawnTableCheck check(renderer, folder.Path());
        const test::RecordedGame recorded = test::RecordBotGame(folder.Path(), seed, seat);
        TablePlayback::Options options;
        options.parts = std::move(parts);
        options.drawn = [&check](const MajGame& game, engine::Node& scene) {
            return check.Check(game, scene, MajService::Instance->GameId().value_or(""));
        };
        const TablePlayback::Result played = TablePlayback::Run(recorded.file, options);
        EXPECT_EQ(played.failure, "");
        return played.difference.value_or("");
    }

    testing::TempFolder folder;
};

TEST_F(DrawnTableCheckTest, EveryTileThePlayerCanSeeShowsInAGameThatExchangesAcross) {
    SCMJ_REQUIRE_GL(window);
    for (uint64_t seed : test::AcrossExchangeSeeds(1, 2)) EXPECT_EQ(Played(seed, P::East), "") << "seed " << seed;
}

TEST_F(DrawnTableCheckTest, AHandHiddenBehindSomethingSolidFailsWithTileSeatRegionAndAPicture) {
    SCMJ_REQUIRE_GL(window);
    const uint64_t seed = test::AcrossExchangeSeeds(1, 1).at(0);
    // A solid slab stands in front of the right-hand seat's hand once the exchange has laid it again.
    const std::string difference = Played(seed, P::East, test::PartsWithMisdrawnHand([](engine::Node& hand) {
        engine::Node& table = *hand.Parent();
        if (table.FindChild("Slab")) return;
        engine::Node& slab = table.CreateChild("Slab");
        slab.SetPosition(hand.Position() + glm::vec3(-0.03f, 0.15f, -0.15f));
        slab.SetLocalScale(glm::vec3(0.01f, 0.3f, 0.5f));
        slab.AddComponent<engine::Renderer>(std::string(engine::meshes::Box));
    }));
    EXPECT_NE(difference.find("turn 5"), std::string::npos) << difference;
    EXPECT_NE(difference.find("in the hand of South (MajHandPoint2): a player at East sees 0 of its pixels"),
              std::string::npos)
        << difference;
    const std::string picture = (folder.Path() / ("drawn-recorded-" + std::to_string(seed) + "-turn5.png")).string();
    EXPECT_NE(difference.find("(picture: " + picture + ")"), std::string::npos) << difference;
    EXPECT_TRUE(std::filesystem::exists(picture));
}

}  // namespace
}  // namespace scmj::app
