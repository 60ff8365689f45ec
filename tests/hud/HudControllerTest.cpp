// The HUD on real snapshots: which operation buttons a snapshot shows, what pressing them submits,
// the seat panels' balances, the waiting tiles, the settlement page and the back button.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/ui/Loader.h"
#include "support/HudFixture.h"
#include "session/SceneType.h"
#include "session/Transfer.h"

namespace scmj {
namespace {

using P = MajTablePosition;
using test::Option;
using test::Tile;

// Puts prepared snapshots through the session and reads the interface that results, finding its
// parts by path. Each test opens a game with a snapshot of turn 1 seen from South, so panel A1 is
// the local player, and later snapshots carry higher turns. In the other direction, pressed
// buttons are followed to the submitted option and the server's answer. Match data sits in a
// shared Transfer instance, so the test that fills it also empties it.
class HudControllerTest : public test::HudFixture {};

TEST_F(HudControllerTest, EachSnapshotShowsTheButtonsOfItsOperationsAndNothingElse) {
    StartAndAnnounce(Snapshot(1, P::South));
    // What one snapshot offers and the exact set of buttons expected for it; the order of the
    // buttons does not matter.
    struct Case {
        std::vector<MajOption> offered;
        std::set<std::string> shown;
    };
    // Discard and Exchange-like tile choices aside, the cases differ in kind: Discard has no
    // button of its own, while Lacking picks its button by the suit of the tile, with ids 3, 17
    // and 40 giving lack_wan, lack_tiao and lack_tong. All cases run on one view, so a button left
    // over from the previous snapshot fails the next comparison, and the last two expect none at
    // all.
    const Case cases[] = {
        {{Option(MajOperation::Discard, {Tile(3, 2)}), Option(MajOperation::Pong, {Tile(4, 2)}),
          Option(MajOperation::Pass)},
         {"pong", "pass"}},
        {{Option(MajOperation::SelfDrawn, {Tile(5, 7)}), Option(MajOperation::Discard, {Tile(5, 7)})}, {"win_self"}},
        {{Option(MajOperation::Win, {Tile(5, 7)}), Option(MajOperation::Kong, {Tile(6, 7)}), Option(MajOperation::Pass)},
         {"win", "kong", "pass"}},
        // The lacking suit: one button per offered suit, never a win button.
        {{Option(MajOperation::Lacking, {Tile(1, 3)}), Option(MajOperation::Lacking, {Tile(2, 17)}),
          Option(MajOperation::Lacking, {Tile(9, 40)})},
         {"lack_wan", "lack_tiao", "lack_tong"}},
        {{Option(MajOperation::Lacking, {Tile(2, 17)})}, {"lack_tiao"}},
        {{Option(MajOperation::Chow, {Tile(2, 17)}), Option(MajOperation::ShowBlock)}, {"chow", "show"}},
        {{Option(MajOperation::Discard, {Tile(3, 2)})}, {}},
        {{}, {}},
    };
    int turn = 2;
    for (const auto& c : cases) {
        // The turn rises with each snapshot, starting at 2 because the opening one was turn 1. It
        // has already been advanced when the message below is built, hence the minus one there.
        UpdateAndAnnounce(Snapshot(turn++, P::South, c.offered));
        EXPECT_EQ(ShownButtons(), c.shown) << "snapshot of turn " << turn - 1;
    }
}

TEST_F(HudControllerTest, PressingAButtonSubmitsItsOperationAndARefusalHidesTheButtons) {
    StartAndAnnounce(Snapshot(1, P::South));
    UpdateAndAnnounce(Snapshot(2, P::South,
                               {Option(MajOperation::Discard, {Tile(5, 7)}), Option(MajOperation::SelfDrawn, {Tile(5, 7)}),
                                Option(MajOperation::ShowBlock)}));
    // Show only switches a flag on the service. The submission read further down is the self-drawn
    // win.
    Press("show");
    EXPECT_TRUE(service->ShowBlock) << "the show toggle";
    Press("win_self");
    // The number is the count of submit requests sent so far in this test, so the second
    // submission below waits for 2.
    ASSERT_TRUE(WaitSent(Message::Type::SUBMIT_OPTION_REQ, 1));
    EXPECT_EQ(Submitted().back().op, MajOperation::SelfDrawn);
    // Acceptance alone changes nothing on the screen; it takes the next snapshot to replace the
    // buttons.
    AcceptLastSubmit(true);
    EXPECT_EQ(ShownButtons(), (std::set<std::string>{"win_self", "show"})) << "accepted: kept until the next snapshot";

    UpdateAndAnnounce(Snapshot(3, P::South,
                               {Option(MajOperation::Lacking, {Tile(1, 3)}), Option(MajOperation::Lacking, {Tile(2, 17)}),
                                Option(MajOperation::Lacking, {Tile(9, 40)})}));
    // The three options share one operation and differ only in their tile, so the button has to
    // find the option of its own suit and not just the first Lacking.
    Press("lack_tiao");
    ASSERT_TRUE(WaitSent(Message::Type::SUBMIT_OPTION_REQ, 2));
    const MajOption lacking = Submitted().back();
    EXPECT_EQ(lacking.op, MajOperation::Lacking);
    // The tiles are optional, so they are checked before the first one is read.
    ASSERT_TRUE(lacking.blocks && !lacking.blocks->empty());
    EXPECT_EQ(lacking.blocks->front().id, 17) << "the bamboo suit was chosen";
    AcceptLastSubmit(false);
    EXPECT_TRUE(ShownButtons().empty()) << "a refused submission hides the buttons";
}

TEST_F(HudControllerTest, SeatPanelsShowBalancesFromTheBaseNamesAvatarsAndTheDealer) {
    NMatchSuccess match;
    match.players.emplace();
    // The panels show each balance less a base of 100000000: East comes to 0, South to -1000 and
    // North to 250. West's thirty digits exceed any 64-bit integer, so the subtraction has to work
    // at full length and change only the digits it reaches.
    const std::tuple<P, const char*, UserGender, const char*> players[] = {
        {P::East, "东家", UserGender::Woman, "100000000"},
        {P::South, "本人", UserGender::Man, "99999000"},
        {P::West, "西家", UserGender::Man, "123456789012345678901234567890"},
        {P::North, "北家", UserGender::Woman, "100000250"}};
    for (const auto& [seat, name, gender, balance] : players) {
        Player player;
        player.seat = seat;
        player.balance = balance;
        player.user.emplace();
        player.user->nickname = name;
        player.user->gender = gender;
        match.players->push_back(player);
    }
    // Both the match data and the service's list are filled before the game starts, because the
    // panels are read straight after the first snapshot.
    Transfer::instance().matchData = match;
    service->players = *match.players;
    StartAndAnnounce(Snapshot(1, P::South));

    // Seen from South: A1 is South, A2 West, A3 North, A4 East.
    EXPECT_EQ(TextOf("A1/text"), "-1000");
    // The local player's nickname is replaced by the word for "me", while the others keep theirs.
    EXPECT_EQ(TextOf("A1/name"), "我");
    EXPECT_EQ(TextOf("A2/text"), "123456789012345678901134567890");
    EXPECT_EQ(TextOf("A3/text"), "250");
    EXPECT_EQ(TextOf("A4/text"), "0");
    EXPECT_EQ(TextOf("A4/name"), "东家");
    // The avatar follows the gender: East is a woman and gets the icon ending in w, West a man and
    // gets the one ending in m.
    EXPECT_EQ(Find("A4/img").As<engine::ui::Loader>()->Url(), "ui://Basic/img_icon_w");
    EXPECT_EQ(Find("A2/img").As<engine::ui::Loader>()->Url(), "ui://Basic/img_icon_m");
    EXPECT_TRUE(Find("A4/dealer").Visible()) << "East deals";
    EXPECT_FALSE(Find("A1/dealer").Visible());
    // The instance outlives the test, so these players would otherwise still be there for the next
    // one.
    Transfer::instance().matchData.reset();
}

TEST_F(HudControllerTest, TheWinStateShowsItsTextAndTheWaitingTilesWithWhatIsLeftAndTheirFan) {
    StartAndAnnounce(Snapshot(1, P::South));
    EXPECT_FALSE(Find("n12").Visible());
    MajGame waiting = Snapshot(2, P::South);
    scmj::WinState state;
    // Each entry holds a tile, how many of it are left, and a rate. The counts 2 and 4 add up to
    // the 6 in winBlockCount, and a rate of 4 reads as 3 fan both in the summary and beside the
    // tile.
    state.ting = std::vector<TingBlock>{{3, 2, 1}, {22, 4, 4}};
    state.winBlockCount = 6;
    state.rate = 4;
    state.amount = "400";
    waiting.winState = state;
    std::vector<std::string> traced;
    {
        // The capture lives only in this block, so the lines gathered are those traced while the
        // waiting snapshot is applied.
        engine::Log::Capture capture(
            [&](spdlog::level::level_enum, const std::string& line) { traced.push_back(line); },
            {spdlog::level::trace});
        UpdateAndAnnounce(waiting);
    }

    EXPECT_TRUE(Find("n12").Visible());
    // The server's figures are for the log; the player reads counts and fan.
    EXPECT_EQ(TextOf("n12/n17/text"), "共剩6张 · 最高3番 · 可赢400");
    EXPECT_TRUE(std::any_of(traced.begin(), traced.end(),
                            [](const std::string& line) { return line.find("winBlockCount") != std::string::npos; }));
    auto& tiles = view->Require<engine::ui::List>("n12/ting");
    ASSERT_EQ(tiles.NumItems(), 2);
    // A list's children need not match its items one to one, so the item index is converted before
    // a child is fetched.
    auto* second = tiles.GetChildAt(tiles.ItemIndexToChildIndex(1));
    EXPECT_EQ(second->Require<engine::ui::Loader>("tile").Url(), "ui://Game/img_tile_22");
    // A correct address is not enough; the picture behind it must also have been found.
    EXPECT_TRUE(second->Require<engine::ui::Loader>("tile").Loaded());
    EXPECT_EQ(second->Require<engine::ui::Text>("remain").GetText(), "剩4张");
    EXPECT_EQ(second->Require<engine::ui::Text>("fan").GetText(), "3番");

    // This snapshot carries no win state, and that alone must hide the panel again.
    UpdateAndAnnounce(Snapshot(3, P::South));
    EXPECT_FALSE(Find("n12").Visible());
}

TEST_F(HudControllerTest, TheSettlementPageListsEverySeatsResultAndItsDetailsClose) {
    StartAndAnnounce(Snapshot(1, P::South));
    const GameOver over = FourSeatSettlement();
    // The presenter is called directly, so this covers the page itself and not the message that
    // leads to it.
    ui.presenter->OnGameOver(over);

    EXPECT_TRUE(ShownButtons().empty());
    EXPECT_EQ(view->RequireController("c1").SelectedIndex(), HudController::PageSettlement);
    EXPECT_TRUE(Find("n18").VisibleInTree());
    EXPECT_TRUE(Find("reStart").VisibleInTree());
    // Names and scores are anchored on the local seat, South.
    EXPECT_EQ(TextOf("n18/name1"), "我");
    // Numbers go round the table from the local seat, so 4 is East, as with the seat panels. Large
    // scores are shortened to units of ten thousand, while -250 is written out.
    EXPECT_EQ(TextOf("n18/name4"), "玩家1");
    EXPECT_EQ(TextOf("n18/score4"), "12万分");
    EXPECT_EQ(TextOf("n18/score1"), "-250分");
    auto& rows = view->Require<engine::ui::List>("n18/list");
    ASSERT_EQ(rows.NumItems(), 2);
    auto* first = rows.GetChildAt(rows.ItemIndexToChildIndex(0));
    EXPECT_EQ(first->Require<engine::ui::Text>("me").GetText(), "东");
    EXPECT_EQ(first->Require<engine::ui::Text>("fen1").GetText(), "4次");
    EXPECT_EQ(first->Require<engine::ui::Text>("fen2").GetText(), "11分");
    EXPECT_EQ(first->Require<engine::ui::Text>("fan").GetText(), "清一色3番");
    EXPECT_TRUE(first->Require<engine::ui::Element>("huicon").Visible());
    EXPECT_EQ(first->Require<engine::ui::Text>("name1").GetText(), "玩家1");
    // The winner's row shows its hand, melds first and the won tile last, and its patterns.
    EXPECT_EQ(first->Require<engine::ui::Text>("combos").GetText(), "清一色、自摸");
    auto& hand = first->Require<engine::ui::List>("hand");
    ASSERT_TRUE(hand.Visible());
    std::vector<std::string> faces;
    for (int i = 0; i < hand.NumItems(); ++i)
        faces.push_back(hand.GetChildAt(hand.ItemIndexToChildIndex(i))->Require<engine::ui::Loader>("tile").Url().substr(19));
    // Fourteen tiles: the meld of three fives, ten concealed tiles in ascending order, and the won
    // 4, which stays last although it would sort earlier.
    EXPECT_EQ(faces, (std::vector<std::string>{"5", "5", "5", "1", "2", "2", "3", "3", "6", "7", "8", "9", "9", "4"}));
    auto* second = rows.GetChildAt(rows.ItemIndexToChildIndex(1));
    EXPECT_FALSE(second->Require<engine::ui::Element>("hand").Visible());
    EXPECT_LT(second->Height(), first->Height()) << "a row without a win keeps to one line";
    EXPECT_EQ(second->Require<engine::ui::Text>("name1").GetText(), "我");
    EXPECT_FALSE(second->Require<engine::ui::Element>("huicon").Visible());
    EXPECT_EQ(second->Require<engine::ui::Text>("fan").GetText(), "");

    // Clicking the frame closes only the details, governed by c2. The page chosen by c1 stays, so
    // the way back to the hall remains visible.
    Find("n18/frame").Click();
    EXPECT_EQ(view->RequireController("c2").SelectedIndex(), 0);
    EXPECT_FALSE(Find("n18").VisibleInTree());
    EXPECT_TRUE(Find("backHall").VisibleInTree()) << "the settlement page stays";
}

// Every seat of `game` in `state`.
MajGame InState(MajGame game, MJSeatState::State state) {
    // Builds a fresh list, replacing any seats the snapshot had. The game's tableData must already
    // be present, since it is dereferenced here.
    auto& seats = game.tableData->seats.emplace();
    for (P seat : {P::East, P::South, P::West, P::North}) {
        MJSeatState seatState;
        seatState.seat = seat;
        seatState.state = state;
        seats.push_back(seatState);
    }
    return game;
}

TEST_F(HudControllerTest, TheLineAboveTheHandSaysWhatTheExchangeAndTheLackingChoiceAskAndWhoIsStillChoosing) {
    using S = MJSeatState::State;
    // The prompt may hold a {} for the remaining seconds. Texts without one pass through the same
    // formatting unchanged.
    struct Case {
        const char* name;
        S state;
        std::vector<MajOption> options;
        std::string prompt;
    };
    // The state says which phase the table is in, and the player's own options decide between
    // being asked and being told to wait. A state with no options therefore means that this player
    // has finished choosing.
    const Case cases[] = {
        {"choosing three", S::Exchanging, {Option(MajOperation::Exchange, {Tile(0, 1), Tile(1, 2), Tile(2, 3)})},
         "请选择三张同一花色的牌换出 · 还剩{}秒"},
        {"others choose three", S::Exchanging, {}, "等待其他玩家选牌换三张…"},
        {"giving up a suit", S::Lacking, {Option(MajOperation::Lacking, {Tile(3, 17)})},
         "请定缺：选一门花色，本局打掉它 · 还剩{}秒"},
        {"others give up a suit", S::Lacking, {}, "等待其他玩家定缺…"},
        {"play", S::Normal, {}, ""},
    };
    StartAndAnnounce(Snapshot(1, P::South));
    int turn = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the snapshot, so that the prompt has a running time to show when it is
        // written.
        ui.timer->time(12);
        // fmt::runtime is needed because the pattern comes from the table and cannot be checked at
        // compile time.
        UpdateAndAnnounce(InState(Snapshot(turn++, P::South, c.options), c.state));
        // The seconds are the turn timer's (which counts real seconds, so read it, not 12).
        EXPECT_EQ(TextOf("prompt/text"), fmt::format(fmt::runtime(c.prompt), ui.timer->time()));
        EXPECT_EQ(Find("prompt").Visible(), !c.prompt.empty());
    }
    // The seconds follow the turn timer.
    UpdateAndAnnounce(InState(Snapshot(turn++, P::South, {Option(MajOperation::Lacking, {Tile(3, 17)})}), S::Lacking));
    // Only the timer changes after the last snapshot, so the new number must come from the step
    // and not from another update. The clock may already have counted down, which is why at most 3
    // is accepted.
    ui.timer->time(3);
    loop.Step(1.0f / 60);
    EXPECT_EQ(TextOf("prompt/text"), fmt::format("请定缺：选一门花色，本局打掉它 · 还剩{}秒", ui.timer->time()));
    EXPECT_LE(ui.timer->time(), 3);
}

TEST_F(HudControllerTest, TheDialNamesEachSidesWindAndLightsTheSeatOnTurnWhosePanelIsMarked) {
    StartAndAnnounce(Snapshot(1, P::South));
    MajGame west = Snapshot(2, P::South);
    // The snapshot's turn marks the seat panel and is set apart from the timer, which is told of
    // the turn by its own call below.
    west.onTurn = P::West;
    UpdateAndAnnounce(west);
    ui.timer->Turn(P::West);
    // South plays: East is on its left (page 2), North across (3), West on its right (4).
    const char* const winds[] = {"南", "东", "北", "西"};
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const auto& label = view->Require<engine::ui::Text>("direction/wind" + std::to_string(page));
        EXPECT_EQ(label.GetText(), winds[page - 1]);
        // Page 4 is West, the seat on turn, so its label alone has the lit opacity.
        EXPECT_EQ(label.color.a, page == 4 ? TimerScript::LitWind.a : TimerScript::WaitingWind.a);
    }
    EXPECT_EQ(view->Require<engine::ui::Element>("direction").RequireController("direction").SelectedIndex(), 4);
    // Dial pages and seat panels run in opposite directions: West is page 4 on the dial but panel
    // A2, and East is page 2 but panel A4. Only South and North have the same number in both.
    EXPECT_TRUE(Find("A2/turn").Visible()) << "West sits right of South";
    for (const char* other : {"A1", "A3", "A4"}) EXPECT_FALSE(Find(std::string(other) + "/turn").Visible()) << other;
}

TEST_F(HudControllerTest, BackIsRefusedDuringAGameAndLeadsToTheHallAfterIt) {
    StartAndAnnounce(Snapshot(1, P::South));
    Find("back").Click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"对局进行中，不可退出"});
    // A step is made before the scene is read, so a change of scene requested by the click would
    // have had its chance to happen.
    loop.Step(1.0f / 60);
    EXPECT_EQ(loop.ActiveSceneIndex(), static_cast<int>(SceneType::Game));

    // An empty result is enough to end the game; leaving depends on the game being over and not on
    // what the settlement contains.
    EndGame(GameOver{});
    Find("back").Click();
    loop.Step(1.0f / 60);
    EXPECT_EQ(loop.ActiveSceneIndex(), static_cast<int>(SceneType::Hall));
}

}  // namespace
}  // namespace scmj
