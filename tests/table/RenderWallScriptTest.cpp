/*
 * Checks a wall laid as stacks of two under a separate view node, which Set shows and Initial
 * hides. Tiles are known by index alone, since their faces are unknown while they lie in the wall.
 * A single Remove acts on one index, while Removes works through its list in groups of four as the
 * frame loop moves on, so its result has to be followed over several steps.
 */
#include "table/TileFixture.h"

#include "table/RenderWallScript.h"

#include <gtest/gtest.h>

namespace scmj::test {
namespace {

class RenderWallScriptTest : public TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        engine::Node& anchor = Anchor("Wall");
        anchor.SetPosition({0.1f, 0.0f, 0.2f});
        anchor.SetRotation(engine::EulerDegrees({-90, 180, 0}));
        wall = &anchor.AddComponent<RenderWallScript>();
        // The models hang on this child, not on the anchor, so the whole wall can be hidden
        // without touching its tiles.
        wall->view = &anchor.CreateChild("View");
    }
    static std::vector<MajBlock> Tiles(std::vector<int32_t> indices) {
        std::vector<MajBlock> tiles;
        // Face -1 stands for a tile not yet known, and Center is the owner of a tile that no seat
        // holds.
        for (int32_t index : indices) tiles.push_back(Block(index, -1, MajState::Init, MajTablePosition::Center));
        return tiles;
    }
    RenderWallScript* wall = nullptr;
};

TEST_F(RenderWallScriptTest, TwentyEightTilesMakeFourteenStacksOfTwoTheLowerOnesWithoutShadow) {
    std::vector<int32_t> indices;
    // The list runs from 83 down to 56, so Set has to sort it for the models to start at 56.
    for (int32_t i = 27; i >= 0; --i) indices.push_back(i + 56);  // given out of order
    wall->Set(Tiles(indices));
    const auto models = Models(*wall->view);
    ASSERT_EQ(models.size(), 28u);
    EXPECT_TRUE(wall->view->ActiveSelf());
    for (size_t k = 0; k < models.size(); ++k) {
        EXPECT_EQ(models[k]->GetComponent<MajTileScript>()->Data.index, static_cast<int32_t>(56 + k));
        // Two neighbours share a column: k = 5 gives column 5 / 2 = 2 and, being odd, lies one
        // tile height up, while k = 4 lies below it.
        const glm::vec3 expected(-size.x * static_cast<float>(k / 2), 0, k % 2 == 1 ? size.y : 0.0f);
        EXPECT_PRED2(Near, Local(wall->GetNode(), *models[k]), expected) << k;
        EXPECT_EQ(RendererOf(*models[k]).castShadows, k % 2 == 1) << k;
    }
    // Initial lays the same out hidden; Reset empties and hides.
    wall->Initial(Tiles({1, 2}));
    EXPECT_FALSE(wall->view->ActiveSelf());
    Frames(1);
    EXPECT_EQ(Indices(*wall->view), (std::vector<int32_t>{1, 2}));
    wall->Reset();
    Frames(1);
    EXPECT_TRUE(Models(*wall->view).empty());
}

TEST_F(RenderWallScriptTest, RemovesTakeTilesByIndexFourAtATimeWithPausesBetween) {
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < 20; ++i) indices.push_back(i);
    wall->Set(Tiles(indices));
    // Index 7 never takes the model of 17; an index the wall lacks changes nothing.
    wall->Remove(Block(7, -1, MajState::Init, MajTablePosition::Center));
    wall->Remove(Block(70, -1, MajState::Init, MajTablePosition::Center));
    Frames(1);
    EXPECT_EQ(Models(*wall->view).size(), 19u);
    // With 7 gone, place 7 holds index 8, which shows that the right tile left and the later ones
    // kept their order.
    EXPECT_EQ(Indices(*wall->view)[7], 8);

    // 13 tiles: 4 at once, then a pause of 0.05 s before each further group of 4.
    wall->Removes(Tiles({0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}));
    Frames(1);
    EXPECT_EQ(Models(*wall->view).size(), 15u);
    // Starts with the count after the first group; the loop adds an entry only when the count
    // changes.
    std::vector<size_t> left{Models(*wall->view).size()};
    for (int frame = 0; frame < 30; ++frame) {
        // Steps of 0.01 s are fine enough to see each group leave by itself, and 30 of them cover
        // 0.3 s, twice the three pauses of 0.05 s.
        loop.Step(0.01f);
        if (Models(*wall->view).size() != left.back()) left.push_back(Models(*wall->view).size());
    }
    // 19 - 4, then 4 more after each pause, the 13th after the third pause.
    EXPECT_EQ(left, (std::vector<size_t>{15, 11, 7, 6}));
    // Indices 0 to 13 are all gone: 7 was taken singly before, the other 13 by Removes.
    EXPECT_EQ(Indices(*wall->view), (std::vector<int32_t>{14, 15, 16, 17, 18, 19}));
    EXPECT_THROW(wall->Add(Block(1, 1)), RenderNotSupported);
}

}  // namespace
}  // namespace scmj::test
