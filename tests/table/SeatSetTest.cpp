// Seat sets looked up by absolute seat from the local player's point of view, the part sets that
// forward the render contracts to their four members, and the removal of a tile from the region
// that showed it in the previous snapshot.
#include "table/ESWNSet.h"
#include "table/MajRenderExtensions.h"
#include "table/RenderSet.h"
#include "table/RenderSetX.h"

#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "table/FakeParts.h"
#include "util/FrameRate.h"

namespace scmj {
namespace {

using P = MajTablePosition;
using test::FakePart;
using test::FakePartX;
using test::Tile;

// The order is that of the seats counted from the viewer: own seat, the one after it, the one
// across, the one before. The names serve as the stored members, so a lookup tells which place it
// found.
const std::vector<std::string> Members{"view", "next", "opposite", "previous"};

TEST(ESWNSetTest, AnExplicitViewSeatCountsTheSeatsFromItself) {
    struct Case {
        P view;
        P seat;
        std::string member;
    };
    // Seats follow one another as East, South, West, North and wrap round: from North the next is
    // East, and from West, East is two steps on and so opposite.
    const Case cases[] = {
        {P::East, P::East, "view"},     {P::East, P::South, "next"},     {P::East, P::North, "previous"},
        {P::West, P::West, "view"},     {P::West, P::North, "next"},     {P::West, P::East, "opposite"},
        {P::West, P::South, "previous"}, {P::North, P::East, "next"},    {P::South, P::North, "opposite"},
    };
    for (const auto& c : cases) {
        ESWNSet<std::string> set(Members, c.view);
        EXPECT_EQ(set.Of(c.seat), c.member) << ToString(c.view) << " looking at " << ToString(c.seat);
    }
}

TEST(ESWNSetTest, LookingUpTheCentreIsRefused) {
    ESWNSet<std::string> set(Members, P::South);
    // Center is no seat, so no member can answer for it. The message is compared in full because
    // it names the members and the seat asked for.
    try {
        set.Of(P::Center);
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()), "RenderSet ERROR:[view, next, opposite, previous], Center");
    }
}

class LocalSeatSetTest : public test::GameFixture {};

TEST_F(LocalSeatSetTest, ASetBuiltOnTheCentreFollowsTheLocalPlayerFromGameToGame) {
    // Center as the view seat means that the local player's seat is looked up at each call, not
    // when the set is built. This one object is therefore used before a game and through two
    // games.
    ESWNSet<std::string> set(Members, P::Center);
    try {
        // No game has started, so there is no local seat to count from. The error text also gives
        // the view seat, p=Center, which the text for an explicit view seat does not.
        set.Of(P::East);
        FAIL() << "a lookup before any game gave a member";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()), "RenderSet ERROR:[view, next, opposite, previous], East, p=Center");
    }

    StartGame(Snapshot(1, P::West));
    EXPECT_EQ(set.Of(P::West), "view");
    EXPECT_EQ(set.Of(P::North), "next");
    EXPECT_EQ(set.Of(P::East), "opposite");
    EXPECT_EQ(set.Of(P::South), "previous");

    // A new id makes the next snapshot the start of another game, in which the local player sits
    // South.
    gameId = "game-2";
    StartGame(Snapshot(1, P::South));
    std::vector<std::pair<P, std::string>> visited;
    // The visit goes by absolute seat from East to North, not in the order of the member list, so
    // with South as the viewer it begins with the previous member.
    set.ForEach([&](P seat, const std::string& member) { visited.emplace_back(seat, member); });
    const std::vector<std::pair<P, std::string>> expected{
        {P::East, "previous"}, {P::South, "view"}, {P::West, "next"}, {P::North, "opposite"}};
    EXPECT_EQ(visited, expected);
}

std::vector<MajBlock> Tiles(std::initializer_list<int32_t> indices) {
    std::vector<MajBlock> tiles;
    for (int32_t index : indices) tiles.push_back(test::Tile(index, 1));
    return tiles;
}

TEST(RenderSetTest, EveryOperationGoesToTheFourMembersInListOrderAndAnErrorStopsIt) {
    // All four fakes write to one journal, which records the order of the calls across the members
    // and not just within each.
    std::vector<std::string> journal;
    FakePart view("view", &journal), next("next", &journal), opposite("opposite", &journal),
        previous("previous", &journal);
    RenderSet<IMajRenderPart> set({&view, &next, &opposite, &previous}, P::East);

    set.Set(Tiles({1, 2}));
    set.Remove(Tiles({1})[0]);
    EXPECT_EQ(journal, (std::vector<std::string>{"view.Set", "next.Set", "opposite.Set", "previous.Set",
                                                 "view.Remove", "next.Remove", "opposite.Remove",
                                                 "previous.Remove"}));
    // The removal was offered to all four members, so even the last one in the list has lost tile
    // 1.
    EXPECT_EQ(previous.held, Tiles({2}));

    journal.clear();
    next.refuseAdd = true;
    // The error leaves Add at the second member. The view has been called already and is not
    // undone; opposite and previous are never reached.
    EXPECT_THROW(set.Add(Tiles({3})[0]), RenderNotSupported);
    EXPECT_EQ(journal, (std::vector<std::string>{"view.Add", "next.Add"}));
    EXPECT_TRUE(opposite.calls.back() != "Add");
}

TEST(RenderSetXTest, AnAnimatedOperationRunsOnAllFourSideBySideAndFailsOnlyAfterAllHaveEnded) {
    // Declared first and so destroyed last, after the parts and the tasks that run on its frames.
    engine::FrameLoop loop;
    FakePartX view("view"), next("next"), opposite("opposite"), previous("previous");
    RenderSetX<IMajRenderPartX> set({&view, &next, &opposite, &previous}, P::East);
    for (auto* part : {&view, &next, &opposite, &previous}) part->frames = 3;
    // One slow member separates running side by side from running in turn: together the four need
    // 6 frames, one after another they would need 3 + 3 + 6 + 3 = 15.
    opposite.frames = 6;

    auto added = set.AddAsync(Tiles({7})[0]);
    // All four have been called before the first frame passes.
    for (auto* part : {&view, &next, &opposite, &previous}) EXPECT_EQ(part->calls, std::vector<std::string>{"Add"});
    for (int i = 0; i < 3; ++i) loop.Step(1.0f / 60);
    // After three frames the three quick members are done; run in turn, only the view would be.
    EXPECT_EQ(view.finished + next.finished + previous.finished, 3) << "the members did not run side by side";
    EXPECT_FALSE(added.IsDone()) << "ended before its slowest member";
    for (int i = 0; i < 3; ++i) loop.Step(1.0f / 60);
    ASSERT_TRUE(added.IsDone());
    EXPECT_NO_THROW(added.Get());

    // The failing member ends after three frames, but the set has to hold its error back until the
    // slow one ends at the sixth.
    next.fail = true;
    auto removed = set.RemoveAsync(Tiles({7})[0]);
    for (int i = 0; i < 3; ++i) loop.Step(1.0f / 60);
    EXPECT_FALSE(removed.IsDone()) << "a failure ended the set before its other members";
    for (int i = 0; i < 3; ++i) loop.Step(1.0f / 60);
    ASSERT_TRUE(removed.IsDone());
    EXPECT_THROW(removed.Get(), std::runtime_error);
    // The slow member finished its removal despite the failure beside it.
    EXPECT_TRUE(opposite.held.empty());

    // A refusal needs no frames. The error that comes out names the view, the first member in the
    // list.
    auto refused = set.AddsAsync(Tiles({8}));
    ASSERT_TRUE(refused.IsDone());
    try {
        refused.Get();
        FAIL() << "no refusal";
    } catch (const RenderNotSupported& error) {
        EXPECT_EQ(std::string(error.what()), "view Not Support [Adds]");
    }
}

// Starts a game with the local player at East and builds both sets on Center, so index 0 is East,
// 1 South, 2 West and 3 North. The sets and parts hold plain pointers: walls and hands own the
// fakes and are declared before the sets, so they outlive them.
class RemoveFromLastRenderPartTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame(Snapshot(1, P::East));
        for (int i = 0; i < 4; ++i) {
            walls.push_back(std::make_unique<FakePart>("wall" + std::to_string(i)));
            hands.push_back(std::make_unique<FakePartX>("hand" + std::to_string(i)));
        }
        wallSet = std::make_unique<RenderSet<IMajRenderPart>>(
            std::vector<IMajRenderPart*>{walls[0].get(), walls[1].get(), walls[2].get(), walls[3].get()}, P::Center);
        handSet = std::make_unique<RenderSetX<IMajRenderPartX>>(
            std::vector<IMajRenderPartX*>{hands[0].get(), hands[1].get(), hands[2].get(), hands[3].get()},
            P::Center);
        parts.majRenderPlayerHand = &playerHand;
        parts.majRenderHands = handSet.get();
        parts.majRenderWalls = wallSet.get();
    }

    std::vector<std::unique_ptr<FakePart>> walls;
    std::vector<std::unique_ptr<FakePartX>> hands;
    std::unique_ptr<RenderSet<IMajRenderPart>> wallSet;
    std::unique_ptr<RenderSetX<IMajRenderPartX>> handSet;
    FakePartX playerHand{"player"};
    MajRenderParts parts;
};

TEST_F(RemoveFromLastRenderPartTest, ATileDrawnFromTheWallLeavesOnlyTheWallThatHeldIt) {
    auto tile = Tile(40, 3);
    walls[2]->held = {tile, Tile(41, 4)};
    walls[1]->held = {Tile(42, 5)};
    // The last owner says where the tile was shown before, here the wall; owner and state already
    // describe its new place in South's hand.
    tile.lastOwner = P::Center;
    tile.owner = P::South;
    tile.state = MajState::Hand;

    auto removal = MajRenderExtensions::RemoveFromLastRenderPart(tile, parts);
    EXPECT_TRUE(removal.IsDone());
    // Nothing tells which wall holds a tile, so all four are asked and the one with index 40 gives
    // it up. The others keep what they hold.
    for (const auto& wall : walls) EXPECT_EQ(wall->calls, std::vector<std::string>{"Remove"});
    EXPECT_EQ(walls[2]->held, std::vector<MajBlock>{Tile(41, 4)});
    EXPECT_EQ(walls[1]->held.size(), 1u);
    EXPECT_TRUE(playerHand.calls.empty());
    for (const auto& hand : hands) EXPECT_TRUE(hand->calls.empty());
}

TEST_F(RemoveFromLastRenderPartTest, ADiscardLeavesTheLocalHandAndTheDiscardingSeatsHand) {
    auto tile = Tile(12, 7);
    hands[1]->held = {tile};  // South, the seat after the local East
    tile.lastOwner = P::South;
    tile.owner = P::South;
    tile.state = MajState::Discard;
    // The two removals take 2 and 4 frames, so the whole must last as long as the slower one.
    playerHand.frames = 2;
    hands[1]->frames = 4;
    const int before = FrameRate::Count;

    auto removal = MajRenderExtensions::RemoveFromLastRenderPart(tile, parts);
    // The count goes up by one for the whole removal, although two parts are being animated.
    EXPECT_EQ(FrameRate::Count, before + 1);
    Frames(4);
    ASSERT_TRUE(removal.IsDone());
    EXPECT_EQ(playerHand.calls, std::vector<std::string>{"Remove"});
    EXPECT_EQ(hands[1]->calls, std::vector<std::string>{"Remove"});
    EXPECT_TRUE(hands[1]->held.empty());
    // Unlike the walls, the hands are addressed by seat: only the hand of the last owner is asked.
    EXPECT_TRUE(hands[0]->calls.empty() && hands[2]->calls.empty() && hands[3]->calls.empty());
    for (const auto& wall : walls) EXPECT_TRUE(wall->calls.empty());
    EXPECT_EQ(FrameRate::Count, before);
}

TEST_F(RemoveFromLastRenderPartTest, AFailingRemovalIsLoggedAndStillEndsWithTheAnimationCountGivenBack) {
    auto tile = Tile(12, 7);
    // North is the seat before the local East, so its hand is the one at index 3, set to fail
    // below.
    tile.lastOwner = P::North;
    tile.state = MajState::Discard;
    hands[3]->fail = true;
    hands[3]->frames = 1;
    const int before = FrameRate::Count;

    auto removal = MajRenderExtensions::RemoveFromLastRenderPart(tile, parts);
    Frames(2);
    ASSERT_TRUE(removal.IsDone());
    // The failure ends in the log instead of the task, so a caller that waits for the removal can
    // go on.
    EXPECT_NO_THROW(removal.Get());
    EXPECT_TRUE(log.Contains("hand3 failed Remove"));
    // The count has to come back on the failing path as well, or it would stay one too high after
    // the removal has ended.
    EXPECT_EQ(FrameRate::Count, before);
}

TEST(MajRenderExtensionsTest, ToMajStringListsTheTextFormsOfTheTiles) {
    auto a = test::Tile(1, 3), b = test::Tile(2, 20);
    EXPECT_EQ(MajRenderExtensions::ToMajString({}), "[]");
    // The expected text is built from the tiles' own ToString, so this checks the brackets and
    // separators and not the form of a tile.
    EXPECT_EQ(MajRenderExtensions::ToMajString({a, b}), "[" + a.ToString() + ", " + b.ToString() + "]");
}

}  // namespace
}  // namespace scmj
