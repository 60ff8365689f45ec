// A meld row on one anchor: where melds start, which way the row grows, concealed kongs, raising a
// pong to a kong, single tiles, and a row that starts again after Reset.
#include <gtest/gtest.h>

#include "table/RenderOpsScript.h"
#include "table/TileFixture.h"

#include <algorithm>

namespace scmj {
namespace {

using test::Block;
using P = MajTablePosition;

// Lays melds through one part on an anchor turned flat. Positions are compared as offsets in tile
// widths, so the expected numbers read as tile counts plus the half-tile gaps between melds.
class RenderOpsScriptTest : public test::TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        anchor = &Anchor("MajPongPoint1");
        anchor->SetEulerAngles({-90, 0, 0});
        part = &anchor->AddComponent<RenderOpsScript>();
    }
    // A meld of `count` tiles of face `id` made in `turn`, all from the hand unless `claimed`.
    std::vector<MajBlock> Meld(int32_t firstIndex, int32_t id, int count, int32_t turn, bool claimed = false,
                               MajState state = MajState::Pong) {
        std::vector<MajBlock> meld;
        for (int k = 0; k < count; ++k) {
            MajBlock tile = Block(firstIndex + k, id, state, P::South, turn);
            // Only the last tile of a claimed meld comes from a discard. This lastState is the
            // sole difference between a concealed kong and a claimed one in these tests.
            tile.lastState = claimed && k == count - 1 ? MajState::Discard : MajState::Hand;
            meld.push_back(tile);
        }
        return meld;
    }
    // Takes the task over, steps at most 300 frames and lets Get bring out any error. The extra
    // frame at the end lets nodes that were taken away leave the tree before a test counts
    // children.
    void Run(engine::Task<void> task) {
        for (int i = 0; i < 300 && !task.IsDone(); ++i) Frames(1);
        ASSERT_TRUE(task.IsDone());
        task.Get();
        Frames(1);
    }
    // Each model's offset along the anchor's x, in tile widths, in child order.
    std::vector<float> Offsets() const {
        std::vector<float> offsets;
        for (engine::Node* model : Models(*anchor)) offsets.push_back(Local(*anchor, *model).x / size.x);
        return offsets;
    }
    engine::Node* anchor = nullptr;
    RenderOpsScript* part = nullptr;
};

bool SameOffsets(const std::vector<float>& a, const std::vector<float>& b) {
    // The sizes are compared first because std::equal with three iterators reads as many elements
    // from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](float x, float y) {
               return std::abs(x - y) < 1e-4f;
           });
}

TEST_F(RenderOpsScriptTest, AThirdMeldStartsAfterTwoPongsAndHalfATileEachAndSlidesIn) {
    Run(part->AddsAsync(Meld(1, 17, 3, 4, true)));
    Run(part->AddsAsync(Meld(4, 18, 3, 8, true)));
    auto third = part->AddsAsync(Meld(7, 19, 3, 12, true));
    Frames(1);
    // Sliding in from one tile further along.
    EXPECT_EQ(anchor->ChildCount(), 7u);  // six models and the carrier of the new meld
    Run(std::move(third));
    // The carrier is gone and its three models hang on the anchor itself, so 6 + 3 children
    // remain.
    EXPECT_EQ(anchor->ChildCount(), 9u);
    // Each meld takes three widths and a gap of a half: the second starts at 3 + 0.5 = 3.5 and the
    // third at 3.5 + 3 + 0.5 = 7.
    EXPECT_PRED2(SameOffsets, Offsets(), (std::vector<float>{0, 1, 2, 3.5f, 4.5f, 5.5f, 7, 8, 9}));
}

TEST_F(RenderOpsScriptTest, ARowOnAnotherLayerGrowsTheOtherWayAndItsModelsShareTheLayer) {
    // The layer has to be set before the tiles are laid, since it decides both the direction of
    // the row and the layer given to the models.
    anchor->SetLayer(3);
    part->Set(Meld(1, 17, 3, 4));
    EXPECT_PRED2(SameOffsets, Offsets(), (std::vector<float>{0, -1, -2}));
    for (engine::Node* model : Models(*anchor)) EXPECT_EQ(model->Layer(), 3);
}

TEST_F(RenderOpsScriptTest, OnlyAKongOfFourHandTilesShowsItsFirstTileTurnedRound) {
    // The anchor's rotation followed by a half turn about the tile's own y axis.
    const glm::quat turned = anchor->Rotation() * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    struct Case {
        bool claimed;
        bool firstTurned;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        // Each case starts from an empty row; without the frame the old models could still be
        // counted among the four.
        part->Reset();
        Frames(1);
        Run(part->AddsAsync(Meld(1, 17, 4, 4, c.claimed, MajState::Kong)));
        const auto models = Models(*anchor);
        ASSERT_EQ(models.size(), 4u);
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared: near 1 means equal rotations. The result is matched with the
        // expected flag, so the claimed kong is also checked not to be turned.
        EXPECT_EQ(std::abs(glm::dot(models[0]->Rotation(), turned)) > 0.9999f, c.firstTurned) << c.claimed;
        EXPECT_GT(std::abs(glm::dot(models[1]->Rotation(), anchor->Rotation())), 0.9999f);
    }
}

TEST_F(RenderOpsScriptTest, RaisingAPongToAKongReLaysTheRowWithTheKongAtItsEnd) {
    Run(part->AddsAsync(Meld(1, 17, 3, 4, true)));
    Run(part->AddsAsync(Meld(4, 18, 3, 8, true)));
    // The pong of 17 leaves (found by its face), then comes back as a kong of four.
    auto pong = Meld(1, 17, 3, 4, true);
    auto gone = part->RemovesAsync(pong);
    EXPECT_TRUE(gone.IsDone());
    // The list shrinks from six to three at once, while the models are looked at only after the
    // next frame.
    EXPECT_EQ(part->rawItems.size(), 3u);
    Frames(1);
    EXPECT_EQ(Indices(*anchor), (std::vector<int32_t>{4, 5, 6}));
    // The kong keeps indices 1 to 3 and the claimed tile 3, but carries turn 14, later than the
    // turn 8 of the remaining pong. The fourth tile, 40, comes from the hand.
    auto kong = Meld(1, 17, 3, 14, true, MajState::Kong);
    MajBlock fourth = Block(40, 17, MajState::Kong, P::South, 14);
    fourth.lastState = MajState::Hand;
    kong.push_back(fourth);
    Run(part->AddsAsync(kong));
    EXPECT_EQ(Indices(*anchor), (std::vector<int32_t>{4, 5, 6, 1, 2, 3, 40}));
    // The pong of 18 has moved up to offset 0, and the kong starts after its three tiles and the
    // gap, at 3.5, with its four tiles touching.
    EXPECT_PRED2(SameOffsets, Offsets(), (std::vector<float>{0, 1, 2, 3.5f, 4.5f, 5.5f, 6.5f}));

    // No meld in the row has face 33, so nothing is taken: the list keeps its 3 + 4 tiles and the
    // task still ends at once.
    auto unknown = part->RemovesAsync(Meld(90, 33, 3, 20));
    EXPECT_TRUE(unknown.IsDone());
    EXPECT_EQ(part->rawItems.size(), 7u);
}

TEST_F(RenderOpsScriptTest, SetPutsSingleTilesFirstAndASingleAddReLaysTheWholeRow) {
    auto tiles = Meld(1, 17, 3, 9);
    tiles.push_back(Block(20, 33, MajState::Chow, P::South, 4));
    part->Set(tiles);
    EXPECT_EQ(Indices(*anchor), (std::vector<int32_t>{20, 1, 2, 3}));
    // A single tile is followed by the same half-tile gap as a meld, so the pong starts at 1 + 0.5
    // = 1.5.
    EXPECT_PRED2(SameOffsets, Offsets(), (std::vector<float>{0, 1.5f, 2.5f, 3.5f}));

    // One tile alone is laid without an animation. Its turn 2 is earlier than the turn 4 of tile
    // 20, so it takes the first place and the others have to move along.
    auto single = part->AddsAsync({Block(21, 34, MajState::Chow, P::South, 2)});
    EXPECT_TRUE(single.IsDone());
    Frames(1);
    EXPECT_EQ(Indices(*anchor), (std::vector<int32_t>{21, 20, 1, 2, 3}));
}

TEST_F(RenderOpsScriptTest, AfterResetNothingOfTheLastGameComesBack) {
    Run(part->AddsAsync(Meld(1, 17, 3, 4, true)));
    part->Reset();
    Frames(1);
    // A single add lays the whole row again from the stored list, so a tile that Reset had left in
    // that list would show up here beside 21.
    auto single = part->AddsAsync({Block(21, 34, MajState::Chow, P::South, 2)});
    EXPECT_TRUE(single.IsDone());
    Frames(1);
    EXPECT_EQ(Indices(*anchor), std::vector<int32_t>{21});

    // Clear keeps the list that a following Set lays out again.
    part->Clear();
    Frames(1);
    // Clear took only the models away, so the kept list is enough to build the same row again.
    part->Set(part->rawItems);
    EXPECT_EQ(Indices(*anchor), std::vector<int32_t>{21});
}

TEST_F(RenderOpsScriptTest, RefusedOperationsNameThemselves) {
    struct Case {
        engine::Task<void> task;
        const char* message;
    };
    Case cases[] = {{part->ShowBlockAsync(true), "RenderOpsScript Not Support [ShowBlock]"},
                    {part->InitialAsync({}), "RenderOpsScript Not Support [Initial]"},
                    {part->AddAsync({}), "RenderOpsScript Not Support [Add]"},
                    {part->RemoveAsync({}), "RenderOpsScript Not Support [Remove]"}};
    for (auto& c : cases) {
        ASSERT_TRUE(c.task.IsDone());
        // The inner catch compares the message and throws the error on, so that EXPECT_THROW can
        // still check its type and fail when nothing is thrown.
        EXPECT_THROW(
            {
                try {
                    c.task.Get();
                } catch (const RenderNotSupported& error) {
                    EXPECT_STREQ(error.what(), c.message);
                    throw;
                }
            },
            RenderNotSupported);
    }
}

}  // namespace
}  // namespace scmj
