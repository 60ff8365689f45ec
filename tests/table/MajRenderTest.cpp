#include "table/TableFixture.h"

#include "engine/Animator.h"
#include "hud/UIRender.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/Text.h"
#include "hud/HudController.h"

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

// A snapshot that cannot follow the one drawn last is laid afresh, the presenter told of it; a
// turn the server skipped is caught up row by row instead.
TEST_F(MajRenderTest, ASnapshotThatContradictsTheTableIsLaidAfresh) {
    Dealt();
    const MajGame base = current;
    struct Case {
        const char* name;
        std::function<MajGame(MajGame)> make;
        bool redrawn;
    };
    const std::vector<Case> cases = {
        {"a skipped turn", [](MajGame game) {
             game = Moved(std::move(game), {{55, {P::West, MajState::Hand}}});
             game.turn += 1;
             return game;
         }, false},
        {"a turn back", [](MajGame game) {
             game = Moved(std::move(game), {{55, {P::West, MajState::Hand}}});
             game.turn -= 2;
             return game;
         }, true},
        {"another seat", [](MajGame game) {
             game = Moved(std::move(game), {{55, {P::West, MajState::Hand}}});
             game.playerPosition = P::North;
             return game;
         }, true},
        {"a tile from a place it was not", [](MajGame game) {
             game = Moved(std::move(game), {{55, {P::West, MajState::Hand}}});
             Block(game, 55).lastOwner = P::North;
             Block(game, 55).lastState = MajState::Discard;
             return game;
         }, true},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        current = base;
        render().fullRedraws = 0;
        const MajGame next = step.make(base);
        Update(next);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(render().fullRedraws, step.redrawn ? 1 : 0);
        EXPECT_EQ(Traced("RenderGame OutOfSync: " + std::to_string(next.turn)), step.redrawn);
        EXPECT_EQ(presenter().turn, next.turn);
        if (next.playerPosition == base.playerPosition) {
            auto west = Indices(X("MajHandPoint", P::West).held);
            EXPECT_EQ(std::count(west.begin(), west.end(), 55), 1);
            EXPECT_EQ(west.size(), 14u);
        }
        // Back to the dealt table for the next case, drawn in full.
        traces.clear();
        service().GameRenderRestart();
        current = base;
        Update(base);
        ASSERT_TRUE(Settle());
    }
}

// Snapshots that arrive while a step is drawn merge into one waiting step from the table as drawn
// to the newest snapshot: nothing is dropped, nothing is redrawn, and the newest options show.
TEST_F(MajRenderTest, ABurstOfSnapshotsIsCaughtUpInOneStepAndItsNewestOptionsShow) {
    frames = 10;
    TearDown();
    SetUp();
    Dealt();
    // East draws 53 and discards it; South draws 54 and discards it; West may pong 54.
    MajGame next = current;
    std::vector<MajGame> burst;
    for (const auto& move : std::vector<std::pair<int32_t, std::pair<P, MajState>>>{
             {53, {P::East, MajState::Hand}}, {53, {P::East, MajState::Discard}},
             {54, {P::South, MajState::Hand}}, {54, {P::South, MajState::Discard}}}) {
        next = Moved(next, {move});
        burst.push_back(next);
    }
    MajOption pong;
    pong.op = MajOperation::Pong;
    burst.back().options.emplace().push_back(pong);
    Update(burst.front());
    loop.Step(1.0f / 60);
    for (size_t i = 1; i < burst.size(); ++i) Update(burst[i]);
    EXPECT_TRUE(render().RenderGameRunning());
    EXPECT_TRUE(render().RenderWaiting());
    EXPECT_FALSE(render().RenderWaiting2()) << "the burst was not merged into one waiting step";
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(render().fullRedraws, 0);
    EXPECT_TRUE(Traced("RenderGame catching up 3 snapshots to " + std::to_string(burst.back().turn)));
    EXPECT_EQ(Indices(X("MajDiscardPoint", P::East).held), (std::vector<int32_t>{53}));
    EXPECT_EQ(Indices(X("MajDiscardPoint", P::South).held), (std::vector<int32_t>{54}));
    EXPECT_EQ(X("MajHandPoint", P::East).held.size(), 14u);
    EXPECT_EQ(PlayerHand().held.size(), 13u);
    EXPECT_EQ(Sync("MajInitialPoint", P::North).held.size(), 1u);  // 53 and 54 left the wall
    // The rows of the seats the burst did not touch are left alone.
    EXPECT_THAT(Calls(Name("MajHandPoint", P::West)), testing::Not(testing::Contains(Name("MajHandPoint", P::West) + ".Set")));
    EXPECT_TRUE(Calls(Name("MajDiscardPoint", P::North)).empty());
    EXPECT_EQ(presenter().turn, burst.back().turn);
    auto* button = presenter().hudController->option->GetChild<engine::ui::Button>("pong");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->Visible()) << "the newest snapshot's pong is not offered";
}

// The snapshot after the service forgot its own comes without a previous one and is laid afresh:
// the steps still waiting hold older changes, give way to it, and nothing lands twice.
TEST_F(MajRenderTest, ASnapshotWithoutAPreviousOneSupersedesTheStepsStillWaiting) {
    frames = 10;
    TearDown();
    SetUp();
    Dealt();
    MajGame next = current;
    for (int32_t index : {53, 54, 55}) {
        next = Moved(next, {{index, {P::East, MajState::Hand}}});
        Update(next);
    }
    service().GameRenderRestart();
    next = Moved(next, {{56, {P::East, MajState::Hand}}});
    Update(next);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(render().fullRedraws, 1);
    EXPECT_EQ(render().forcedRedraws, 1);
    const auto east = Indices(X("MajHandPoint", P::East).held);
    EXPECT_EQ(east.size(), 18u);  // 14 dealt, 53 to 56 drawn, each once
    EXPECT_EQ(std::set<int32_t>(east.begin(), east.end()).size(), east.size());
    // Later snapshots are drawn step by step again.
    Update(Moved(next, {{57, {P::East, MajState::Hand}}}));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(render().fullRedraws, 1);
    EXPECT_EQ(X("MajHandPoint", P::East).held.size(), 19u);
}

// A new game's start waits for the last game's drawing, so that drawing does not land on the new
// table; a step of the new game queued behind the start is drawn after the deal.
TEST_F(MajRenderTest, ANewGameStartsOnlyAfterTheLastGamesDrawingEnds) {
    frames = 30;
    TearDown();
    SetUp();
    Dealt();
    Update(Moved(current, {{53, {P::East, MajState::Hand}}}));
    Frames(2);
    ASSERT_TRUE(render().RenderGameRunning());
    Start(Dealt(1));
    Update(Moved(current, {{53, {P::North, MajState::Hand}}}));
    ASSERT_TRUE(Settle());
    const std::string east = Name("MajHandPoint", P::East);
    const auto added = std::find(journal.begin(), journal.end(), east + ".Add");
    const auto reset = std::find(journal.begin(), journal.end(), east + ".Reset");
    ASSERT_NE(added, journal.end());
    EXPECT_LT(added, reset) << "the new game reset the table while the last step still drew";
    EXPECT_EQ(X("MajHandPoint", P::East).held.size(), 14u);
    EXPECT_EQ(Indices(X("MajHandPoint", P::North).held).back(), 53);
    EXPECT_EQ(render().fullRedraws, 0);
}

// The scene goes while a step draws and a win effect plays: the counts the drawings held go with
// them, so the next game's settlement is not held up.
TEST_F(MajRenderTest, ARenderDestroyedWithItsSceneGivesItsRunningCountBack) {
    frames = 30;
    TearDown();
    SetUp();
    Dealt();
    Update(Moved(current, {{0, {P::East, MajState::Win}}}));
    Frames(3);
    ASSERT_TRUE(render().RenderGameRunning());
    ASSERT_TRUE(FrameRate::IsAnimationRunning());
    loop.LoadScene(static_cast<int>(SceneType::Hall));
    loop.Step(1.0f / 60);
    EXPECT_EQ(FrameRate::Count, 0);
    loop.LoadScene(static_cast<int>(SceneType::Game));
    loop.Step(1.0f / 60);
    loop.Step(1.0f / 60);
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
