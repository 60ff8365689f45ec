// The local player's hand: the deal, draws, discards with and without the drawn tile's flight,
// melds, selection during a draw, the shown-hand sounds and the refused batch.
#include <gtest/gtest.h>

#include "audio/MajAudio.h"
#include "audio/SourceManager.h"
#include "engine/Renderer.h"
#include "hands/HandFixture.h"
#include "hands/RenderPlayerHandsScriptX.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"
#include "table/MajBlockScript.h"

namespace scmj {
namespace {

using test::Block;
// Suits lie 16 apart, so plain numeric order is also suit order: C(9) is 9, B(1) is 17 and D(1) is
// 33.
constexpr int32_t C(int n) { return n; }           // characters
constexpr int32_t B(int n) { return 16 + n; }      // bamboo
constexpr int32_t D(int n) { return 32 + n; }      // dots

class PlayerHandTest : public test::HandFixture {
protected:
    void SetUp() override {
        HandFixture::SetUp();
        node = &Anchor("MajHandPoint0");
        node->SetPosition({0.2f, 0.05f, 0.4f});
        raised = &Anchor("PointSelect");
        // The height differs from the hand node's 0.05, so a raised tile can be told from a
        // resting one.
        raised->SetPosition({0, 0.06f, 0});
        hand = &node->AddComponent<RenderPlayerHandsScriptX>();
        hand->pointSelect = *raised;
    }
    // A hand of `ids`, tile k with index k + 1.
    static std::vector<MajBlock> Tiles(const std::vector<int32_t>& ids) {
        // The index comes from the position and not from the face, so two equal tiles stay
        // distinguishable: C(5), C(5) become tiles 1 and 2.
        std::vector<MajBlock> tiles;
        for (std::size_t k = 0; k < ids.size(); ++k) tiles.push_back(Block(static_cast<int32_t>(k + 1), ids[k]));
        return tiles;
    }
    // A slot without a model or script fails for either value of active, so asking for false is
    // not the negation of asking for true. An empty row passes both.
    bool AllSelectable(bool active) const {
        for (const auto& slot : hand->items) {
            auto* script = slot->node ? slot->node->GetComponent<MajBlockScript>() : nullptr;
            if (script == nullptr || script->isActive != active) return false;
        }
        return true;
    }
    // Sets a sorted hand of `ids` and draws `drawn` (index 50) to its end.
    void HandWithDrawn(const std::vector<int32_t>& ids, int32_t drawn) {
        // Set replaces whatever hand was there, so a test can call this repeatedly. Index 50 stays
        // clear of the numbers that Tiles gives out.
        hand->Set(Tiles(ids));
        Finish(hand->AddAsync(Block(50, drawn)));
    }

    scmj::testing::TempFolder assets;
    engine::Node* node = nullptr;
    engine::Node* raised = nullptr;
    RenderPlayerHandsScriptX* hand = nullptr;
};

TEST_F(PlayerHandTest, ADealStandsTilesUpInFoursThenSortsGhostsFirstAndTheFourteenthArrivesAsADraw) {
    // Without this the nine of dots, id 41, would sort last of all; as a ghost it must come first,
    // so a missing ghost rule shows in the row. It is set before the deal because the deal sorts.
    Ghosts({D(9)});
    auto tiles = Tiles({B(5), C(2), D(9), B(1), C(7), D(3), B(5), C(1), D(4), B(9), C(3), D(1), B(2), C(8)});
    auto deal = hand->InitialAsync(tiles);
    // The first four tiles are already there when the call returns; each further step of six
    // frames adds up to four, giving 4, 8, 12 and then 13.
    EXPECT_EQ(LiveModels(*node), 4u);
    Frames(6);  // 0.1 s
    EXPECT_EQ(LiveModels(*node), 8u);
    Frames(6);
    EXPECT_EQ(LiveModels(*node), 12u);
    Frames(6);
    EXPECT_EQ(LiveModels(*node), 13u);  // the fourteenth waits for the draw
    Finish(deal);
    EXPECT_EQ(LiveModels(*node), 14u);
    // The ghost nine of dots stands left of the lowest character; the drawn tile stays at the end.
    EXPECT_EQ(Row(*hand), (std::vector<int32_t>{3, 8, 2, 11, 5, 4, 13, 1, 7, 10, 12, 6, 9, 14}));
    // With the gap the fourteenth tile is expected at 13 + 1/3 tile widths instead of 13.
    EXPECT_PRED2(Packed, Places(*hand), true);
    EXPECT_TRUE(AllSelectable(true));
    // A quaternion and its negative are the same rotation, hence the absolute value; near 1 means
    // that the hand node ended unturned.
    EXPECT_GT(std::abs(glm::dot(node->Rotation(), glm::quat(1, 0, 0, 0))), 0.9999f);
}

TEST_F(PlayerHandTest, NoTileOfTheHandCastsOrTakesAShadowWhetherDealtRedrawnOrDrawn) {
    // A failed ASSERT in here leaves only the lambda and the test goes on, so the label tells
    // which hand failed.
    const auto shadowless = [this](const char* how) {
        for (const auto& slot : hand->items) {
            ASSERT_TRUE(slot->node) << how;
            for (const engine::Renderer* renderer : slot->node->GetComponentsInChildren<engine::Renderer>(true)) {
                EXPECT_FALSE(renderer->castShadows) << how;
                EXPECT_FALSE(renderer->receiveShadows) << how;
            }
        }
    };
    Finish(hand->InitialAsync(Tiles({C(1), C(2), C(3), C(4), C(5)})));
    shadowless("dealt");
    HandWithDrawn({C(1), C(2), C(3), C(4)}, D(5));
    // The loop in the lambda would pass on an empty row, so the count is pinned first.
    ASSERT_EQ(hand->items.size(), 5u);
    shadowless("redrawn, then drawn");
}

TEST_F(PlayerHandTest, DiscardingTheDrawnTileClosesItsSlotWithoutAFlight) {
    HandWithDrawn({C(1), C(2), C(3), C(4)}, D(5));
    auto discard = hand->RemoveAsync(Block(50, D(5)));
    Finish(discard);
    EXPECT_EQ(Row(*hand), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_PRED2(Packed, Places(*hand), false);
    // The discarded model can still hang under the node when the task ends, so one frame passes
    // before the children are counted.
    Frames(1);
    EXPECT_EQ(node->ChildCount(), 4u);
}

TEST_F(PlayerHandTest, DiscardingAMiddleTileFliesTheDrawnTileIntoItsSortedSlot) {
    HandWithDrawn({C(1), C(3), C(5), C(7), C(9)}, C(4));
    // Without the seven, the faces 1, 3, 5, 9 take the drawn four between three and five, which
    // puts index 50 in the third slot.
    auto discard = hand->RemoveAsync(Block(4, C(7)));
    bool placeholderSeen = false;
    // Frames are stepped by hand because the opening slot exists only on the way: it holds tile 50
    // while still narrower than a full tile, and is gone once the task ends.
    for (int i = 0; i < 600 && !discard.IsDone(); ++i) {
        Frames(1);
        placeholderSeen |= std::any_of(hand->items.begin(), hand->items.end(),
                                       [this](const auto& slot) { return slot->block && slot->block->index == 50 && slot->width < size.x; });
    }
    Finish(discard);
    EXPECT_TRUE(placeholderSeen) << "no slot opened for the drawn tile";
    EXPECT_EQ(Row(*hand), (std::vector<int32_t>{1, 2, 50, 3, 5}));
    EXPECT_TRUE(NoPlaceholders(*hand));
    Frames(1);
    EXPECT_PRED2(Packed, Places(*hand), false);
    EXPECT_EQ(node->ChildCount(), 5u);
    EXPECT_EQ(hand->items.size(), 5u);
}

TEST_F(PlayerHandTest, WhenTheDrawnTileBelongsAtTheEndOrWhereTheDiscardWasTheGapsCloseWithoutAFlight) {
    struct Case {
        int32_t drawn;
        int32_t discarded;  // index
        std::vector<int32_t> row;
    } cases[] = {{C(9), 2, {1, 3, 4, 50}}, {C(6), 4, {1, 2, 3, 50}}};
    for (const auto& c : cases) {
        HandWithDrawn({C(1), C(3), C(5), C(7)}, c.drawn);
        const std::size_t before = pool->ModelHolder.size();
        // The face given here is not that of the discarded tile; the index alone picks what
        // leaves.
        auto discard = hand->RemoveAsync(Block(c.discarded, C(1)));
        Finish(discard);
        EXPECT_EQ(Row(*hand), c.row) << c.drawn;
        EXPECT_TRUE(NoPlaceholders(*hand));
        Frames(1);
        EXPECT_EQ(node->ChildCount(), 4u) << c.drawn;
        // The pool's count may shrink or stay, but a discard must not leave it larger than before.
        EXPECT_LE(pool->ModelHolder.size(), before);
        EXPECT_PRED2(Packed, Places(*hand), false);
    }
}

TEST_F(PlayerHandTest, ADiscardDuringADrawWaitsAndTilesAreNotSelectableWhileTheDrawnTileDrops) {
    hand->Set(Tiles({C(1), C(2), C(3)}));
    EXPECT_TRUE(AllSelectable(true));
    // The task is held and not finished, so that the discard below arrives in the middle of the
    // draw.
    auto draw = hand->AddAsync(Block(50, C(9)));
    EXPECT_TRUE(hand->AniTakeRunning());
    // The whole row is locked during the drop, not just the arriving tile.
    EXPECT_TRUE(AllSelectable(false));
    auto discard = hand->RemoveAsync(Block(1, C(1)));
    Frames(3);
    EXPECT_EQ(Row(*hand).front(), 1);  // still there while the draw runs
    Finish(draw);
    EXPECT_TRUE(AllSelectable(true));
    Finish(discard);
    EXPECT_EQ(Row(*hand), (std::vector<int32_t>{2, 3, 50}));
}

TEST_F(PlayerHandTest, ADiscardWaitingOnADrawLetsGoWhenTheHandIsClearedMeanwhile) {
    // A full redraw empties the row while a discard still waits for the drawn tile to land.
    hand->Set(Tiles({C(1), C(2), C(3)}));
    auto draw = hand->AddAsync(Block(50, C(9)));
    auto discard = hand->RemoveAsync(Block(1, C(1)));
    Frames(2);
    // Both tasks are still pending here and have lost their tiles; each must nevertheless end
    // within the frame limit of Finish, without an exception.
    hand->Clear();
    Finish(draw);
    Finish(discard);
    EXPECT_TRUE(Row(*hand).empty());
    // The row must accept a new hand afterwards. Index 1 occurs again, so a discard left over from
    // before would show as a missing tile.
    hand->Set(Tiles({C(4), C(5)}));
    EXPECT_EQ(Row(*hand), (std::vector<int32_t>{1, 2}));
}

TEST_F(PlayerHandTest, MeldsReSortAndShiftTheRowAKongTakesEveryTileOfItsFace) {
    const glm::vec3 start = node->Position();
    // A pong: two tiles leave, the last tile is set apart as the one to discard.
    hand->Set(Tiles({C(5), C(1), C(5), C(9), C(3)}));
    // Tiles 1 and 3 leave, and the rest sorts to 1, 3, 9, which are tiles 2, 5 and 4. The nine
    // stands at 2 + 1/3 widths.
    Finish(hand->RemovesAsync({Block(1, C(5), MajState::Pong), Block(3, C(5), MajState::Pong)}));
    EXPECT_EQ(Row(*hand), (std::vector<int32_t>{2, 5, 4}));
    EXPECT_PRED2(Packed, Places(*hand), true);
    EXPECT_PRED2(test::Near, node->Position(), start - glm::vec3(3 * size.x, 0, 0));

    // A concealed kong of four: shifted by three widths, no gap.
    hand->Set(Tiles({D(2), D(2), C(1), D(2), D(2)}));
    Finish(hand->RemovesAsync({Block(1, D(2), MajState::Kong), Block(2, D(2), MajState::Kong),
                               Block(4, D(2), MajState::Kong), Block(5, D(2), MajState::Kong)}));
    EXPECT_EQ(Row(*hand), std::vector<int32_t>{3});
    // Set does not move the hand node, so shifts add up: three widths from the pong and three from
    // this kong make six.
    EXPECT_PRED2(test::Near, node->Position(), start - glm::vec3(6 * size.x, 0, 0));

    // A kong named by one tile still takes all tiles of its face.
    hand->Set(Tiles({B(4), C(1), B(4), B(4)}));
    Finish(hand->RemovesAsync({Block(1, B(4), MajState::Kong)}));
    EXPECT_EQ(Row(*hand), std::vector<int32_t>{2});
    // Naming a single tile shifts the row by one width only, from six to seven, although three
    // tiles leave.
    EXPECT_PRED2(test::Near, node->Position(), start - glm::vec3(7 * size.x, 0, 0));

    // The next deal puts the hand node back where the first deal found it.
    Finish(hand->InitialAsync(Tiles({C(1)})));
    hand->Reset();
    Frames(1);
    Finish(hand->InitialAsync(Tiles({C(2)})));
    EXPECT_PRED2(test::Near, node->Position(), start - glm::vec3(7 * size.x, 0, 0));
    // Pushes the node off its place so that the next deal has something to undo; the place kept
    // from the first deal has outlived the Reset above.
    node->Translate({-0.1f, 0, 0});
    Finish(hand->InitialAsync(Tiles({C(3)})));
    EXPECT_PRED2(test::Near, node->Position(), start - glm::vec3(7 * size.x, 0, 0));
}

TEST_F(PlayerHandTest, SelectedTilesRiseToThePointSelectHeight) {
    hand->Set(Tiles({C(1), C(2)}));
    auto* script = hand->items[1]->node->GetComponent<MajBlockScript>();
    const glm::vec3 before = hand->items[1]->node->Position();
    script->OnSelectChange(true);
    // Only the height comes from the select point; x and z stay the tile's own, though the point
    // lies at 0 in both.
    EXPECT_PRED2(test::Near, hand->items[1]->node->Position(), glm::vec3(before.x, 0.06f, before.z));
    script->OnSelectChange(false);
    EXPECT_PRED2(test::Near, hand->items[1]->node->Position(), before);
}

TEST_F(PlayerHandTest, ShowingTheHandPlaysItsMusicOnceUntilReset) {
    const std::string music = MajAudio::GetAssistant(AssistantType::mingpai_beijing);
    // The tone is stored under the name that the hand will ask for, and the root is switched
    // before anything plays so that the lookup finds it.
    testing::WriteToneWav(assets / ("Audio/" + music + ".wav"), 1.0);
    engine::Resources::SetRoot(assets.Path());
    auto& sound = scene().Root().CreateChild("Sound").AddComponent<SourceManager>();
    Frames(1);
    Finish(hand->ShowBlockAsync(false));
    EXPECT_FALSE(hand->_ShowBlock);
    Finish(hand->ShowBlockAsync(true));
    EXPECT_TRUE(hand->_ShowBlock);
    ASSERT_TRUE(sound.musicM);
    EXPECT_TRUE(sound.musicM->IsPlaying(music));
    // Stopping the music first makes a second start visible; if it were still playing, showing the
    // hand again would look the same either way.
    sound.StopMusic(music);
    Finish(hand->ShowBlockAsync(true));
    EXPECT_FALSE(sound.musicM->IsPlaying(music));
    // Reset ends the shown state, so the next showing counts as a first one and starts the music
    // again.
    hand->Reset();
    Finish(hand->ShowBlockAsync(true));
    EXPECT_TRUE(sound.musicM->IsPlaying(music));
}

TEST_F(PlayerHandTest, ABatchOfDrawnTilesIsRefusedAndAMissingTileIsNoError) {
    auto batch = hand->AddsAsync({});
    ASSERT_TRUE(batch.IsDone());
    // The refusal is stored in the finished task and thrown by Get, not by the call. A plain try
    // lets the message be checked as well as the type.
    try {
        batch.Get();
        ADD_FAILURE() << "a batch was taken";
    } catch (const RenderNotSupported& error) {
        EXPECT_STREQ(error.what(), "RenderPlayerHandsScriptX Not Support [Adds]");
    }
    hand->Set(Tiles({C(1)}));
    // No tile has index 9, and the matching face of tile 1 does not count: the task is done at
    // once and the row stays as it was.
    auto missing = hand->RemoveAsync(Block(9, C(1)));
    EXPECT_TRUE(missing.IsDone());
    EXPECT_EQ(Row(*hand), std::vector<int32_t>{1});
}

}  // namespace
}  // namespace scmj
