// A discard pool on one anchor: rows of six, the newest discard animated in, claimed and won tiles
// leaving, the refused operations.
#include <gtest/gtest.h>

#include "engine/Async.h"
#include "hud/LightingEffect3D.h"
#include "table/RenderDiscardScript.h"
#include "table/TileFixture.h"

namespace scmj {
namespace {

using test::Block;
using P = MajTablePosition;

// Puts the part on an anchor that is off the origin and turned on two axes, so a tile laid in
// world space instead of the anchor's frame would miss the slots the tests compare with. The two
// callbacks are recorded in landed and removed, which lets a test tell a finished move from a mere
// change of the node tree.
class RenderDiscardScriptTest : public test::TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        anchor = &Anchor("MajDiscardPoint1");
        anchor->SetPosition({0.1f, 0.2f, 0.3f});
        anchor->SetEulerAngles({-90, 30, 0});
        part = &anchor->AddComponent<RenderDiscardScript>();
        part->onAdded = [this](engine::Node& node) { landed.push_back(node.Name()); };
        part->onRemoved = [this] { ++removed; };
    }
    // The face follows from the index, so the same index gives the same tile again: index 40 gives
    // 17 + 40 % 9 = 21, which the first test sees named 40_Bamboo_5.
    MajBlock Discard(int32_t index, int32_t turn = 0) { return Block(index, 17 + index % 9, MajState::Discard, P::South, turn); }
    // Slot (column, row) in the anchor's frame.
    glm::vec3 Slot(int column, int row) const { return {-size.x * column, -size.z * row, 0}; }
    template <typename T>
    void Finish(engine::Task<T>& task, int limit = 600) {
        // The limit turns a task that never ends into a failed assertion instead of a hanging
        // test.
        for (int i = 0; i < limit && !task.IsDone(); ++i) Frames(1);
        ASSERT_TRUE(task.IsDone());
        task.Get();
    }

    engine::Node* anchor = nullptr;
    RenderDiscardScript* part = nullptr;
    std::vector<std::string> landed;
    int removed = 0;
};

TEST_F(RenderDiscardScriptTest, ADiscardRestsBesideItsSlotThenSlidesInAndTheSeventhStartsTheSecondRow) {
    std::vector<MajBlock> six;
    // Six tiles fill columns 0 to 5 of row 0, so the next one belongs in column 0 of row 1.
    for (int i = 0; i < 6; ++i) six.push_back(Discard(i, i));
    part->Set(six);
    Frames(1);

    auto task = part->AddAsync(Discard(40, 9));
    engine::Node* model = Models(*anchor).back();
    EXPECT_EQ(model->Name(), "40_Bamboo_5");
    EXPECT_PRED2(test::Near, Local(*anchor, *model), Slot(0, 1) + glm::vec3(-0.01f, -0.01f, 0));
    Frames(17);  // 0.3 s of rest
    EXPECT_PRED2(test::Near, Local(*anchor, *model), Slot(0, 1) + glm::vec3(-0.01f, -0.01f, 0));
    // onAdded reports a tile when it has landed, not when its model appears.
    EXPECT_TRUE(landed.empty());
    Finish(task);
    EXPECT_PRED2(test::Near, Local(*anchor, *model), Slot(0, 1));
    EXPECT_EQ(landed, std::vector<std::string>{"40_Bamboo_5"});
    // The model keeps the anchor's turn.
    EXPECT_GT(std::abs(glm::dot(model->Rotation(), anchor->Rotation())), 0.9999f);
}

TEST_F(RenderDiscardScriptTest, SetLaysTilesOutByTurnAndSortsTheGivenList) {
    std::vector<MajBlock> tiles{Discard(1, 12), Discard(2, 3), Discard(3, 7)};
    // The turns 12, 3 and 7 are sorted to 3, 7 and 12, so the indices lie in the order 2, 3, 1.
    part->Set(tiles);
    EXPECT_EQ(Indices(*anchor), (std::vector<int32_t>{2, 3, 1}));
    // Set sorts the caller's own list in place: its front held turn 12 before the call.
    EXPECT_EQ(tiles.front().turn, 3);
    const auto models = Models(*anchor);
    for (int k = 0; k < 3; ++k) EXPECT_PRED2(test::Near, Local(*anchor, *models[k]), Slot(k, 0));
    // Tiles laid out by Set are not reported as landed; only an animated add is.
    EXPECT_TRUE(landed.empty());
}

TEST_F(RenderDiscardScriptTest, AClaimedTileGoesAtOnceAndTheNextDiscardTakesItsSlot) {
    part->Set(std::vector<MajBlock>{Discard(1, 1), Discard(2, 2)});
    // The tile was laid with turn 2 and is asked for with turn 5, so a match must not depend on
    // the turn.
    auto gone = part->RemoveAsync(Discard(2, 5));
    EXPECT_TRUE(gone.IsDone());
    EXPECT_EQ(removed, 1);
    Frames(1);
    EXPECT_EQ(Indices(*anchor), std::vector<int32_t>{1});

    auto next = part->AddAsync(Discard(3, 6));
    Finish(next);
    EXPECT_PRED2(test::Near, Local(*anchor, *Models(*anchor).back()), Slot(1, 0));

    // Index 77 is not in the pool: the task still ends at once, onRemoved stays silent and the two
    // tiles, 1 and 3, remain.
    auto missing = part->RemoveAsync(Discard(77));
    EXPECT_TRUE(missing.IsDone());
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(part->items.size(), 2u);
}

TEST_F(RenderDiscardScriptTest, ATileWonOffThePoolGoesThroughTheLightningAndIsDestroyed) {
    auto& effect = scene().Root().CreateChild("Lightning").AddComponent<LightingEffect3D>();
    part->lightingEffect = &effect;
    part->Set(std::vector<MajBlock>{Discard(1, 1)});
    // The state Win, in place of Discard, sends the tile through the effect, so this task takes
    // frames to end. Face 18 is the one Discard(1) was laid with, 17 + 1 % 9.
    auto won = part->RemoveAsync(Block(1, 18, MajState::Win, P::West));
    Finish(won);
    Frames(1);
    EXPECT_TRUE(Models(*anchor).empty());
    EXPECT_EQ(removed, 1);
}

TEST_F(RenderDiscardScriptTest, ClearAndResetEmptyThePoolAndRefusedOperationsNameThemselves) {
    part->Set(std::vector<MajBlock>{Discard(1, 1), Discard(2, 2)});
    part->Reset();
    EXPECT_TRUE(part->items.empty());
    // The item list is empty as soon as Reset returns, but the child nodes are counted only after
    // a frame.
    Frames(1);
    EXPECT_EQ(anchor->ChildCount(), 0u);

    struct Case {
        engine::Task<void> task;
        const char* message;
    };
    // Building the array already makes all four calls. None may throw here: the refusal is kept in
    // the finished task and comes out at Get.
    Case cases[] = {{part->ShowBlockAsync(true), "RenderDiscardScript Not Support [ShowBlock]"},
                    {part->InitialAsync({}), "RenderDiscardScript Not Support [Initial]"},
                    {part->AddsAsync({}), "RenderDiscardScript Not Support [Adds]"},
                    {part->RemovesAsync({}), "RenderDiscardScript Not Support [Removes]"}};
    for (auto& c : cases) {
        ASSERT_TRUE(c.task.IsDone());
        // The catch is needed to compare the message. An error of another type is not caught here
        // and fails the test.
        try {
            c.task.Get();
            ADD_FAILURE() << c.message << " was not refused";
        } catch (const RenderNotSupported& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace scmj
