// The drawn-table check on recorded games whose exchange of three goes across the table: played
// as drawn, every tile is in view, in its row, face up or down as the seat sees it and clear of its
// neighbours; with a fault planted in the right-hand seat's hand where the exchange lays it again,
// the check names the first tile drawn wrong while the table invariant still finds nothing.
#include "support/MisdrawnHand.h"
#include "support/RecordedGame.h"
#include "support/TempFolder.h"

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "table/DrawnTable.h"
#include "table/TablePlayback.h"

#include <gtest/gtest.h>

#include <functional>

namespace scmj::test {
namespace {

using P = MajTablePosition;

class DrawnTableTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS)); }

    static TablePlayback::Options Drawn() {
        TablePlayback::Options options;
        options.drawn = [](const MajGame& game, engine::Node& scene) {
            return DrawnTable::CheckScene(game, scene, {640, 360});
        };
        return options;
    }

    scmj::testing::TempFolder folder;
};

TEST_F(DrawnTableTest, GamesThatExchangeAcrossTheTableAreDrawnAsEachSeatSeesThem) {
    for (uint64_t seed : AcrossExchangeSeeds(1, 3)) {
        for (P seat : {P::East, P::South}) {
            const RecordedGame recorded = RecordBotGame(folder.Path(), seed, seat);
            const TablePlayback::Result played = TablePlayback::Run(recorded.file, Drawn());
            ASSERT_EQ(played.failure, "") << "seed " << seed;
            EXPECT_EQ(played.difference.value_or(""), "") << "seed " << seed << " seat " << ToString(seat);
            EXPECT_EQ(played.checks, recorded.moves + 1);
        }
    }
}

TEST_F(DrawnTableTest, AHandLaidAgainWrongAfterTheExchangeFailsTheCheckByTileSeatAndRegion) {
    struct Fault {
        const char* name;
        std::function<void(engine::Node& hand)> plant;
        const char* said;
    };
    // Each fault leaves every model in its anchor with its face: the table invariant passes.
    const Fault faults[] = {
        {"standing behind the player's hand",
         [](engine::Node& hand) {
             for (engine::Node* model : hand.ChildList()) model->SetPosition(model->Position() + glm::vec3(-0.25f, 0, 0.2f));
         },
         "outside its row"},
        {"turned to the table",
         [](engine::Node& hand) {
             for (engine::Node* model : hand.ChildList()) model->Rotate(glm::vec3(0, 1, 0), 180.0f, engine::Space::World);
         },
         "not turned to its owner"},
        {"not drawn",
         [](engine::Node& hand) {
             for (auto* renderer : hand.GetComponentsInChildren<engine::Renderer>(true)) renderer->SetEnabled(false);
         },
         "no renderer drawing it"},
        {"piled up",
         [](engine::Node& hand) {
             for (engine::Node* model : hand.ChildList()) model->SetPosition(hand.Position());
         },
         "overlaps"},
        {"outside the view",
         [](engine::Node& hand) {
             for (engine::Node* model : hand.ChildList()) model->SetPosition(model->Position() + glm::vec3(0, 0.9f, 0));
         },
         "outside the camera's view"},
    };
    const uint64_t seed = AcrossExchangeSeeds(1, 1).at(0);
    const RecordedGame recorded = RecordBotGame(folder.Path(), seed, P::East);
    EXPECT_EQ(TablePlayback::Run(recorded.file).difference.value_or(""), "") << "the model check sees none of these";
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        TablePlayback::Options options = Drawn();
        options.parts = PartsWithMisdrawnHand(fault.plant);
        const std::string difference = TablePlayback::Run(recorded.file, options).difference.value_or("");
        EXPECT_NE(difference.find("turn 5"), std::string::npos) << difference;
        EXPECT_NE(difference.find("game recorded-" + std::to_string(seed)), std::string::npos) << difference;
        EXPECT_NE(difference.find("owner=South, state=Hand"), std::string::npos) << difference;
        EXPECT_NE(difference.find("in the hand of South (MajHandPoint2)"), std::string::npos) << difference;
        EXPECT_NE(difference.find(fault.said), std::string::npos) << difference;
    }
}

}  // namespace
}  // namespace scmj::test
