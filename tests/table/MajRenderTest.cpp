#include "table/TableFixture.h"

#include "engine/Animator.h"
#include "hud/UIRender.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>

#include <set>

namespace scmj::test {
namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;

class MajRenderTest : public TableFixture {
protected:
    // Lines of the error log and the trace lines that carry `part`.
    std::vector<std::string> errors;
    std::vector<std::string> traces;
    engine::Log::Capture capture{[this](spdlog::level::level_enum level, const std::string& line) {
        (level >= spdlog::level::err ? errors : traces).push_back(line);
    }};
    bool Traced(const std::string& part) const {
        return std::any_of(traces.begin(), traces.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    static std::vector<int32_t> Indices(const std::vector<MajBlock>& blocks) {
        std::vector<int32_t> indices;
        for (const auto& block : blocks) indices.push_back(block.index);
        return indices;
    }
    UIRender& presenter() { return *render().uIRender; }
};

TEST_F(MajRenderTest, AGameStartSplitsTheWallRaisesItAndDealsEveryHand) {
    Start(Dealt(1));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(service().gameStarted() && FrameRate::Count != 0);
    // 108 tiles: runs of 28 to East, North and West, the rest to South; the deal takes the 53
    // dealt tiles (indices 0 to 52) away again.
    for (auto [seat, left] : std::vector<std::pair<P, size_t>>{{P::East, 0}, {P::North, 3}, {P::West, 28}, {P::South, 24}}) {
        auto& wall = Sync("MajInitialPoint", seat);
        EXPECT_THAT(wall.calls, ElementsAre("Reset", "Initial", "Removes")) << ToString(seat);
        EXPECT_EQ(wall.held.size(), left) << ToString(seat);
    }
    EXPECT_EQ(Indices(Sync("MajInitialPoint", P::North).held), (std::vector<int32_t>{53, 54, 55}));
    EXPECT_EQ(Sync("MajInitialPoint", P::South).held.front().index, 84);
    // Five deals: the four seats' hand parts (the local seat's holder too) and the player's hand.
    EXPECT_EQ(Calls("MajHandPoint").size(), 10u);  // Reset and Initial each
    EXPECT_EQ(PlayerHand().held.size(), 13u);
    EXPECT_EQ(X("MajHandPoint", P::East).held.size(), 14u);
    EXPECT_EQ(X("MajHandPoint", P::South).held.size(), 13u);
    EXPECT_EQ(game.table.desk->GetComponent<engine::Animator>()->CurrentState(), "Rise");
    EXPECT_EQ(FrameRate::Count, 0);
    EXPECT_EQ(render().fullRedraws, 0);
}

TEST_F(MajRenderTest, ASecondStartDuringTheDealStartsOverAndTheAnimationCountComesBack) {
    frames = 20;
    TearDown();
    SetUp();
    Start(Dealt(1));
    Frames(30);
    Start(Dealt(1));
    ASSERT_TRUE(Settle());
    Frames(200);
    EXPECT_EQ(FrameRate::Count, 0);
    EXPECT_EQ(PlayerHand().held.size(), 13u);
    // A deal that fails half way gives its count back too.
    PlayerHand().fail = true;
    Start(Dealt(1));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(FrameRate::Count, 0);
    EXPECT_FALSE(errors.empty());
}

TEST_F(MajRenderTest, OneStepChangesAreDrawnByThePartsOfTheSeatsConcerned) {
    Dealt();
    MajGame base = current;
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, std::pair<P, MajState>>> moves;
        std::vector<std::string> expected;  // in this order, among the journal's entries
        std::vector<std::string> untouched;
    };
    const std::vector<Case> cases = {
        {"a draw from the wall into East's hand",
         {{53, {P::East, MajState::Hand}}},
         {"MajInitialPoint4.Remove", "MajInitialPoint1.Remove", "MajInitialPoint2.Remove", "MajInitialPoint3.Remove",
          Name("MajHandPoint", P::East) + ".Add"},
         {"MajHandPoint0"}},
        {"the local player's discard",
         {{14, {P::South, MajState::Discard}}},
         {"MajHandPoint0.Remove", "MajHandPoint1.Remove", "MajDiscardPoint1.Add"},
         {"MajInitialPoint"}},
        {"a flower kong",
         {{40, {P::North, MajState::Kong}}},
         {Name("MajHandPoint", P::North) + ".Remove", Name("MajPongFlowerPoint", P::North) + ".Add"},
         {"MajPongPoint", "MajHandPoint0"}},
        {"a tile held for robbing a kong",
         {{41, {P::North, MajState::MayKongHu}}},
         {},
         {"MajInitialPoint", "MajPongPoint", "MajDiscardPoint", "MajWinPoint"}},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        journal.clear();
        current = base;
        render().fullRedraws = 0;
        Update(Moved(base, step.moves));
        ASSERT_TRUE(Settle());
        std::vector<std::string> seen;
        for (const auto& entry : journal)
            if (std::find(step.expected.begin(), step.expected.end(), entry) != step.expected.end()) seen.push_back(entry);
        EXPECT_EQ(seen, step.expected);
        for (const auto& prefix : step.untouched)
            for (const auto& entry : Calls(prefix))
                if (entry.find("ShowBlock") == std::string::npos) ADD_FAILURE() << entry;
        EXPECT_EQ(render().fullRedraws, 0);
        // Back to the dealt table for the next case, drawn in full.
        Update(base);
        ASSERT_TRUE(Settle());
        base = current;
    }
}

TEST_F(MajRenderTest, APongTakesTheDiscardFirstThenTheHandTilesThenFillsTheMeldRow) {
    Dealt();
    Update(Moved(current, {{27, {P::West, MajState::Discard}}}));
    ASSERT_TRUE(Settle());
    journal.clear();
    const double before = loop.Time();
    Update(Moved(current, {{27, {P::North, MajState::Pong}}, {40, {P::North, MajState::Pong}}, {41, {P::North, MajState::Pong}}}));
    ASSERT_TRUE(Settle());
    EXPECT_GE(loop.Time() - before, MajRender::MeldWait);
    const std::string west = Name("MajDiscardPoint", P::West), north = Name("MajHandPoint", P::North);
    std::vector<std::string> order;
    for (const auto& entry : journal)
        if (entry.find("MajDiscardPoint") == 0 || entry.find("MajHandPoint") == 0 || entry.find("MajPongPoint") == 0)
            if (entry.find("ShowBlock") == std::string::npos) order.push_back(entry);
    EXPECT_EQ(order, (std::vector<std::string>{west + ".Remove", north + ".Removes", north + ".Removes",
                                               Name("MajPongPoint", P::North) + ".Adds"}));
    EXPECT_EQ(X("MajPongPoint", P::North).held.size(), 3u);
    EXPECT_EQ(render().fullRedraws, 0);
}

TEST_F(MajRenderTest, KongsWaitLongerAndARaisedPongLeavesTheMeldRowFirst) {
    // North holds a pong of tiles 40 to 42 from the start.
    MajGame first = Dealt(1);
    for (int32_t index : {40, 41, 42}) Block(first, index).state = MajState::Pong;
    Start(first);
    ASSERT_TRUE(Settle());
    Frames(70);
    for (const bool raised : {true, false}) {
        SCOPED_TRACE(raised ? "raised pong" : "concealed kong");
        journal.clear();
        const double before = loop.Time();
        const std::vector<int32_t> tiles = raised ? std::vector<int32_t>{40, 41, 42, 43} : std::vector<int32_t>{44, 45, 46, 47};
        std::vector<std::pair<int32_t, std::pair<P, MajState>>> moves;
        for (int32_t index : tiles) moves.push_back({index, {P::North, MajState::Kong}});
        Update(Moved(current, moves));
        ASSERT_TRUE(Settle());
        EXPECT_GE(loop.Time() - before, MajRender::KongWait);
        const std::string row = Name("MajPongPoint", P::North);
        const auto rowCalls = Calls(row);
        if (raised) {
            EXPECT_EQ(rowCalls, (std::vector<std::string>{row + ".Removes", row + ".Adds"}));
        } else {
            EXPECT_EQ(rowCalls, (std::vector<std::string>{row + ".Adds"}));
        }
        EXPECT_EQ(render().fullRedraws, 0);
    }
}

TEST_F(MajRenderTest, AWinTakesOnlyTheRealTileOffItsPlaceAndFillsEveryWinnersRow) {
    Dealt();
    Update(Moved(current, {{27, {P::West, MajState::Discard}}}));
    ASSERT_TRUE(Settle());
    journal.clear();
    MajGame won = Moved(current, {{27, {P::North, MajState::Win}}});
    MajBlock mirror = Block(won, 27);
    mirror.mirror = true;
    mirror.owner = P::East;
    won.tableData->majBlocks->push_back(mirror);
    Update(won);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Calls(Name("MajDiscardPoint", P::West)), (std::vector<std::string>{Name("MajDiscardPoint", P::West) + ".Remove"}));
    EXPECT_EQ(X("MajWinPoint", P::North).held.size(), 1u);
    ASSERT_EQ(X("MajWinPoint", P::East).held.size(), 1u);
    EXPECT_TRUE(X("MajWinPoint", P::East).held.front().mirror);
    EXPECT_EQ(render().fullRedraws, 0);
}

TEST_F(MajRenderTest, WhatIsNotOneStepIsDrawnInFull) {
    Dealt();
    // Two tiles changed, neither won: drawn again from the snapshot.
    Update(Moved(current, {{53, {P::East, MajState::Hand}}, {54, {P::South, MajState::Hand}}}));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(render().fullRedraws, 1);
    EXPECT_EQ(PlayerHand().held.size(), 14u);
    EXPECT_EQ(Sync("MajInitialPoint", P::North).held.size(), 1u);  // 53 and 54 left the wall
    // A skipped turn: drawn in full, the presenter told of it.
    MajGame skipped = Moved(current, {{55, {P::West, MajState::Hand}}});
    skipped.turn += 1;
    Update(skipped);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(render().fullRedraws, 2);
    EXPECT_TRUE(Traced("RenderGame OutOfSync: " + std::to_string(skipped.turn)));
    EXPECT_EQ(presenter().turn, skipped.turn);
    // The same turn again: nothing drawn, the presenter not told.
    journal.clear();
    MajGame again = Moved(current, {{56, {P::West, MajState::Hand}}});
    again.turn = current.turn;
    presenter().turn = -1;
    Update(again);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(presenter().turn, -1);
}

TEST_F(MajRenderTest, TheQueueHoldsTwoWaitingRendersAndDropsAThird) {
    frames = 10;
    TearDown();
    SetUp();
    Dealt();
    MajGame next = current;
    for (int32_t index : {53, 54, 55, 56}) {
        next = Moved(next, {{index, {P::East, MajState::Hand}}});
        Update(next);
    }
    EXPECT_TRUE(render().RenderWating2());
    ASSERT_TRUE(Settle());
    EXPECT_THAT(errors, testing::Contains("RenderGame failed: _RenderWating2"));
    const auto east = Indices(X("MajHandPoint", P::East).held);
    ASSERT_GE(east.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(east.end() - 3, east.end()), (std::vector<int32_t>{53, 54, 55}));
    // The service forgot its snapshots: the next one is drawn in full.
    EXPECT_FALSE(service().curGame().has_value());
    Update(Moved(next, {{57, {P::East, MajState::Hand}}}));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(render().fullRedraws, 1);
    EXPECT_EQ(X("MajHandPoint", P::East).held.size(), 19u);  // 14 dealt, 53 to 57 drawn
}

// The snapshot after a dropped one comes without a previous one and is drawn in full while the
// renders queued before the drop still wait: they draw older changes and give way to the redraw,
// which waits for the running one; nothing lands twice.
TEST_F(MajRenderTest, AFullRedrawAfterADroppedSnapshotSupersedesTheRendersStillQueued) {
    frames = 10;
    TearDown();
    SetUp();
    Dealt();
    MajGame next = current;
    for (int32_t index : {53, 54, 55, 56, 57}) {
        next = Moved(next, {{index, {P::East, MajState::Hand}}});
        Update(next);
    }
    EXPECT_THAT(errors, testing::Contains("RenderGame failed: _RenderWating2"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(render().fullRedraws, 1);
    const auto east = Indices(X("MajHandPoint", P::East).held);
    EXPECT_EQ(east.size(), 19u);  // 14 dealt, 53 to 57 drawn, each once
    EXPECT_EQ(std::set<int32_t>(east.begin(), east.end()).size(), east.size());
    // Later snapshots are drawn step by step again.
    Update(Moved(next, {{58, {P::East, MajState::Hand}}}));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(render().fullRedraws, 1);
    EXPECT_EQ(X("MajHandPoint", P::East).held.size(), 20u);
}

// Frames from the socket are handed over at the start of a frame, before the waiting renders
// look again: a render can end in one frame and its waiter start only in the next. A snapshot
// arriving in between still queues behind the waiter, in the order the server sent them.
TEST_F(MajRenderTest, ASnapshotArrivingAsTheWaiterIsAboutToStartIsDrawnAfterIt) {
    frames = 10;
    TearDown();
    SetUp();
    Dealt();
    auto post = [this](MajGame next) {
        current = next;
        loop.Post([this, next] { Send(Message::Type::N_STATE_UPDATE, next); });
    };
    post(Moved(current, {{53, {P::East, MajState::Hand}}}));
    loop.Step(1.0f / 60);
    post(Moved(current, {{54, {P::East, MajState::Hand}}}));
    bool between = false;
    for (int i = 0; i < 200 && !between; ++i) {
        loop.Step(1.0f / 60);
        between = !render().RenderGameRunning() && render().RenderWating();
    }
    ASSERT_TRUE(between) << "the first render never ended with the second still waiting";
    post(Moved(current, {{55, {P::East, MajState::Hand}}}));
    loop.Step(1.0f / 60);
    post(Moved(current, {{56, {P::East, MajState::Hand}}}));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(render().fullRedraws, 0);
    const auto east = Indices(X("MajHandPoint", P::East).held);
    ASSERT_GE(east.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(east.end() - 4, east.end()), (std::vector<int32_t>{53, 54, 55, 56}));
}

// The computer players declare their lacking suits the moment the exchange is done: three
// snapshots in one frame, which the queue takes only if the exchange is drawn by then.
TEST_F(MajRenderTest, TheExchangeIsDrawnAtOnceSoTheLackingSuitsThatFollowDoNotOverrunTheQueue) {
    frames = 10;
    TearDown();
    SetUp();
    Dealt();
    // Three tiles of each hand go to the next seat round the table.
    MajGame exchanged = current;
    exchanged.turn += 1;
    const std::vector<std::pair<P, P>> passes = {{P::East, P::South}, {P::South, P::West}, {P::West, P::North}, {P::North, P::East}};
    const std::map<P, int32_t> firstIndex = {{P::East, 0}, {P::South, 14}, {P::West, 27}, {P::North, 40}};
    for (const auto& [from, to] : passes)
        for (int32_t i = 0; i < 3; ++i) {
            MajBlock& block = Block(exchanged, firstIndex.at(from) + i);
            block.lastOwner = from;
            block.lastState = MajState::Hand;
            block.owner = to;
            block.turn = exchanged.turn;
        }
    Update(exchanged);
    loop.Step(1.0f / 60);
    MajGame lacking = exchanged;
    for (int k = 0; k < 3; ++k) {
        lacking.turn += 1;
        Update(lacking);
    }
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(render().fullRedraws, 0);
    for (const auto& [from, to] : passes) {
        (void)from;
        std::vector<int32_t> expected;
        for (const MajBlock& block : *exchanged.tableData->majBlocks)
            if (block.owner == to && block.state == MajState::Hand) expected.push_back(block.index);
        auto held = Indices(to == current.playerPosition ? PlayerHand().held : X("MajHandPoint", to).held);
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, expected) << ToString(to);
    }
}

TEST_F(MajRenderTest, AFailingPartEndsTheStepAndTheNextSnapshotIsDrawnInFull) {
    Dealt();
    X("MajHandPoint", P::East).fail = true;
    Update(Moved(current, {{53, {P::East, MajState::Hand}}}));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
        return line.rfind("RenderGame Unhandled Exception: ", 0) == 0;
    }));
    EXPECT_FALSE(render().RenderGameRunning());
    X("MajHandPoint", P::East).fail = false;
    Update(Moved(current, {{54, {P::East, MajState::Hand}}}));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(render().fullRedraws, 1);
}

TEST_F(MajRenderTest, AHandLaidOpenTurnsFaceUpAndThePlayersOwnFlagGoesToItsHandEveryStep) {
    Dealt();
    MajGame open = Moved(current, {});
    (*open.tableData->seats)[2].blockVisible = true;  // West
    Update(open);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(X("MajHandPoint", P::West).shown);
    EXPECT_THAT(PlayerHand().calls, testing::Contains("ShowBlock"));
    EXPECT_FALSE(PlayerHand().shown);
}

TEST_F(MajRenderTest, GameOverWaitsForTheRenderAndEveryCountedAnimation) {
    frames = 30;
    TearDown();
    SetUp();
    Dealt();
    Update(Moved(current, {{53, {P::East, MajState::Hand}}}));
    Frames(2);
    End();
    Frames(10);
    EXPECT_NE(presenter().TipText->GetText(), "游戏结束");
    ASSERT_TRUE(Settle());
    Frames(2);
    EXPECT_EQ(presenter().TipText->GetText(), "游戏结束");
}

}  // namespace
}  // namespace scmj::test
