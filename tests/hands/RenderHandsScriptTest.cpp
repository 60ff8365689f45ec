// An opponent's hand: the deal in the given order, draws and discards while hidden (the drawn tile
// goes to a random place), the hand laid open and stood up again, and the stand-in of the local
// seat that draws nothing.
#include <gtest/gtest.h>

#include "hands/HandFixture.h"
#include "hands/RenderHandsScript.h"
#include "hands/RenderHandsScriptHolder.h"

namespace scmj {
namespace {

using test::Block;
using P = MajTablePosition;

class OpponentHandTest : public test::HandFixture {
protected:
    void SetUp() override {
        HandFixture::SetUp();
        node = &Anchor("MajHandPoint2");
        node->SetPosition({0.3f, 0.02f, 0.0f});
        // Standing tiles: faces toward the seat (+z), their tops up (the tiles' -y).
        node->SetEulerAngles({0, 0, 180});
        hand = &node->AddComponent<RenderHandsScript>();
    }
    // `count` hidden tiles (id -1) with indices from 1.
    static std::vector<MajBlock> Hidden(int count) {
        std::vector<MajBlock> tiles;
        for (int k = 0; k < count; ++k) tiles.push_back(Block(k + 1, -1, MajState::Hand, P::East));
        return tiles;
    }
    engine::Node* node = nullptr;
    RenderHandsScript* hand = nullptr;
};

TEST_F(OpponentHandTest, ADealAddsTilesInFoursInTheGivenOrderWithoutSorting) {
    std::vector<MajBlock> tiles;
    for (int k = 0; k < 13; ++k) tiles.push_back(Block(40 - k, 1 + k % 9, MajState::Hand, P::East));
    auto deal = hand->InitialAsync(tiles);
    EXPECT_EQ(LiveModels(*node), 4u);
    Frames(9);  // 0.15 s
    EXPECT_EQ(LiveModels(*node), 8u);
    Frames(9);
    EXPECT_EQ(LiveModels(*node), 12u);
    Frames(9);
    EXPECT_EQ(LiveModels(*node), 13u);
    Finish(deal);
    Frames(30);  // the stand-up turns end
    std::vector<int32_t> given;
    for (const auto& tile : tiles) given.push_back(tile.index);
    EXPECT_EQ(Row(*hand), given);
    EXPECT_PRED2(Packed, Places(*hand), false);
    for (engine::Node* model : Models(*node))
        EXPECT_GT(std::abs(glm::dot(model->Rotation(), node->Rotation())), 0.9999f);
}

TEST_F(OpponentHandTest, WhileHiddenADiscardSendsTheDrawnTileToARandomSlotAfterHalfASecond) {
    for (unsigned seed = 0; seed < 6; ++seed) {
        hand->rng.seed(seed);
        hand->Set(Hidden(6));
        Finish(hand->AddAsync(Block(50, -1, MajState::Hand, P::East)));
        auto discard = hand->RemoveAsync(Block(3, -1, MajState::Discard, P::East));
        Frames(20);
        // Resting for 0.5 s: the drawn tile has not moved yet.
        EXPECT_TRUE(hand->AniInsertRunning());
        Finish(discard);
        const auto row = Row(*hand);
        ASSERT_EQ(row.size(), 6u);
        const auto at = std::find(row.begin(), row.end(), 50) - row.begin();
        EXPECT_LE(at, 4) << seed;  // between the first and the third-from-last slot of seven
        EXPECT_TRUE(NoPlaceholders(*hand));
        Frames(1);
        EXPECT_EQ(node->ChildCount(), 6u);
        EXPECT_PRED2(Packed, Places(*hand), false);
    }
}

TEST_F(OpponentHandTest, DiscardingTheDrawnTileOrWithNoDrawnTileOnlyClosesTheSlot) {
    hand->Set(Hidden(5));
    Finish(hand->AddAsync(Block(50, -1, MajState::Hand, P::East)));
    Finish(hand->RemoveAsync(Block(50, -1, MajState::Discard, P::East)));
    EXPECT_EQ(Row(*hand), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    Finish(hand->RemoveAsync(Block(2, -1, MajState::Discard, P::East)));
    EXPECT_EQ(Row(*hand), (std::vector<int32_t>{1, 3, 4, 5}));
    EXPECT_PRED2(Packed, Places(*hand), false);
    EXPECT_FALSE(hand->AniInsertRunning());
}

TEST_F(OpponentHandTest, ALaidOpenHandLiesFaceUpLowerDiscardsAtOnceAndStandsUpOnReset) {
    const glm::vec3 start = node->Position();
    std::vector<MajBlock> shown{Block(1, 9, MajState::Hand, P::East), Block(2, 3, MajState::Hand, P::East),
                                Block(3, 5, MajState::Hand, P::East)};
    hand->Set(shown);
    Finish(hand->ShowBlockAsync(true));
    EXPECT_TRUE(hand->HadShowBlock());
    EXPECT_PRED2(test::Near, node->Position(), start - glm::vec3(0, RenderHandsScript::OpenDrop, 0));
    // The faces (the tiles' +z) look up.
    EXPECT_PRED2(test::Near, node->TransformDirection({0, 0, 1}), glm::vec3(0, 1, 0));
    Finish(hand->ShowBlockAsync(true));
    EXPECT_PRED2(test::Near, node->Position(), start - glm::vec3(0, RenderHandsScript::OpenDrop, 0));

    // A discard goes at once, and the row is sorted again.
    auto discard = hand->RemoveAsync(Block(3, 5, MajState::Discard, P::East));
    Frames(2);
    EXPECT_TRUE(discard.IsDone());
    EXPECT_EQ(Row(*hand), (std::vector<int32_t>{2, 1}));

    // A draw drops from three tile heights above without turning.
    auto draw = hand->AddAsync(Block(4, 7, MajState::Hand, P::East));
    engine::Node* drawn = hand->items.back()->node.Get();
    const glm::vec3 rest = start - glm::vec3(0, RenderHandsScript::OpenDrop, 0);
    // (The drop's first step already ran inside the call.)
    EXPECT_NEAR(drawn->Position().y - rest.y, 3 * size.y, 3 * size.y / 10);
    EXPECT_GT(std::abs(glm::dot(drawn->Rotation(), node->Rotation())), 0.9999f);
    Finish(draw);

    hand->Reset();
    EXPECT_FALSE(hand->HadShowBlock());
    EXPECT_PRED2(test::Near, node->Position(), start);
    EXPECT_PRED2(test::Near, node->TransformDirection({0, 0, 1}), glm::vec3(0, 0, 1));
    EXPECT_PRED2(test::Near, node->TransformDirection({0, -1, 0}), glm::vec3(0, 1, 0));
}

TEST_F(OpponentHandTest, TheLocalSeatsStandInDoesNothingAndRefusesOnlyABatch) {
    auto& holder = Anchor("MajHandPoint1").AddComponent<RenderHandsScriptHolder>();
    holder.Set(Hidden(3));
    std::vector<engine::Task<void>> tasks;
    tasks.push_back(holder.ShowBlockAsync(true));
    tasks.push_back(holder.InitialAsync(Hidden(13)));
    tasks.push_back(holder.AddAsync(Block(1, 2)));
    tasks.push_back(holder.RemoveAsync(Block(1, 2)));
    tasks.push_back(holder.RemovesAsync(Hidden(2)));
    for (auto& task : tasks) {
        ASSERT_TRUE(task.IsDone());
        task.Get();
    }
    EXPECT_EQ(holder.GetNode().ChildCount(), 0u);
    auto batch = holder.AddsAsync({});
    ASSERT_TRUE(batch.IsDone());
    EXPECT_THROW(batch.Get(), RenderNotSupported);
    auto opponentBatch = hand->AddsAsync({});
    EXPECT_THROW(opponentBatch.Get(), RenderNotSupported);
}

}  // namespace
}  // namespace scmj
