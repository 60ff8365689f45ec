// Whole plays on rigged tables: the hands and the next wall tiles are laid out by the test, then the
// game is driven through its public answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "HandNotation.h"
#include "model/hand/HandEvaluator.h"
#include "rules/detail/GameState.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules {
namespace {

using detail::GameState;
using testing::Tile;
using testing::Tiles;

// Seat numbers as GameState indexes them; the matching MajTablePosition is one higher.
constexpr int32_t E = 0, S = 1, W = 2, N = 3;
// Enough for every seat to pay in full; the tests about shortfalls pass balances of their own.
constexpr std::array<int64_t, 4> kRich{1000, 1000, 1000, 1000};

// A table with exchange off whose hands (East, South, West, North) and next wall tiles are given;
// every seat declares dots lacking.
std::unique_ptr<GameState> Rigged(const std::array<std::string, 4>& hands, const std::string& wall,
                                  SeasonRules rules = {}, std::array<int64_t, 4> balances = kRich,
                                  int32_t wallLeft = -1) {
    // An exchange would move tiles out of the hands the test laid out, so the game starts at the
    // lacking declaration.
    rules.exchangeThree = false;
    // The fixed seed decides which physical tiles lie in which hand and in what wall order. Only
    // their faces are rewritten below.
    auto state = std::make_unique<GameState>(rules, 1, MajTablePosition::East, balances);
    // drawPos is the wall position of the next draw: 4 tiles left means 104. It has to be set
    // before the wall tiles are placed, since they are laid out from there.
    if (wallLeft >= 0) state->drawPos = 108 - wallLeft;
    // Copies of each face still to hand out, 27 * 4 = 108 at the start.
    std::map<int32_t, int32_t> pool;
    for (int32_t kind = 0; kind < 27; ++kind) pool[detail::IdOf(kind)] = 4;
    std::vector<bool> assigned(108, false);
    // Gives a physical tile its face and takes that copy from the pool. Asking for a fifth copy
    // throws, so a mistyped hand cannot produce an impossible table.
    const auto assign = [&](int16_t tile, int32_t id) {
        if (--pool[id] < 0) throw std::invalid_argument("a fifth copy of " + std::to_string(id));
        state->tiles[static_cast<std::size_t>(tile)].id = id;
        assigned[static_cast<std::size_t>(tile)] = true;
    };
    for (int32_t seat = 0; seat < 4; ++seat) {
        const std::vector<int32_t> ids = Tiles(hands[static_cast<std::size_t>(seat)]);
        const auto& hand = state->seats[static_cast<std::size_t>(seat)].hand;
        // East needs 14 tiles and the others 13. A shorter list would leave dealt tiles to the
        // filler below, a longer one would index past the hand.
        if (ids.size() != hand.size()) throw std::invalid_argument("hand size of seat " + std::to_string(seat));
        for (std::size_t k = 0; k < ids.size(); ++k) assign(hand[k], ids[k]);
    }
    // The first tile named is the first one drawn, whichever seat draws it. The list must not be
    // longer than the wall that is left.
    const std::vector<int32_t> next = Tiles(wall);
    for (std::size_t k = 0; k < next.size(); ++k)
        assign(state->wallOrder[static_cast<std::size_t>(state->drawPos) + k], next[k]);
    // The tiles not named take the remaining copies in ascending id order. Each assigned tile used
    // up one copy, so copies and open tiles match in number and the iterator does not reach the
    // end.
    auto rest = pool.begin();
    for (int16_t tile = 0; tile < 108; ++tile) {
        if (assigned[static_cast<std::size_t>(tile)]) continue;
        while (rest->second == 0) ++rest;
        --rest->second;
        state->tiles[static_cast<std::size_t>(tile)].id = rest->first;
    }
    for (int32_t seat = 0; seat < 4; ++seat) {
        const auto options = state->OptionsFor(seat);
        // The third lacking option is dots. The hands are final by now, which matters because the
        // fourth declaration starts play.
        EXPECT_TRUE(state->Submit(seat, options.at(2), false).accepted);
    }
    return state;
}

// Submits the seat's first offered option with `op` (and a first tile of `id`, when given).
void Answer(GameState& state, int32_t seat, MajOperation op, int32_t id = -1, bool showBlock = false) {
    // Without an id the first option of that kind is taken, so a test must name the tile whenever
    // the choice matters. A given id is compared with the option's first block, and options
    // without blocks are passed over.
    for (const MajOption& option : state.OptionsFor(seat)) {
        if (option.op != op) continue;
        if (id >= 0 && (!option.blocks || option.blocks->front().id != id)) continue;
        const SubmitResult result = state.Submit(seat, option, showBlock);
        // A fatal assertion here leaves only this helper; the calling test runs on, and later
        // failures may just follow from this one.
        ASSERT_TRUE(result.accepted) << result.reason;
        return;
    }
    FAIL() << "seat " << seat << " was not offered " << ToString(op) << " " << id;
}

// Looks at the options as they stand now, so the result changes with each answer submitted.
bool Offered(const GameState& state, int32_t seat, MajOperation op) {
    const auto options = state.OptionsFor(seat);
    return std::any_of(options.begin(), options.end(), [op](const MajOption& option) { return option.op == op; });
}

// Holds the bills of the latest settlement only: after a kong and then a win, the kong's own bill
// is no longer among them. Empty while nothing has been settled.
std::vector<MajBills> Bills(const GameState& state) {
    return state.trade && state.trade->bills ? *state.trade->bills : std::vector<MajBills>{};
}

// Zero means either a bill of nothing or no bill for the seat; tests that care about the
// difference check the number of bills as well.
int64_t AmountOf(const MajBills& bills, int32_t seat) {
    for (const MajBill& bill : *bills.bills)
        if (bill.seat == static_cast<MajTablePosition>(seat + 1)) return bill.amount;
    return 0;
}

// Other names may stand beside the one asked for; tests that need a name to stand alone compare
// the whole list.
bool Names(const MajBills& bills, const std::string& name) {
    return std::find(bills.combines->begin(), bills.combines->end(), name) != bills.combines->end();
}

TEST(GameScenario, SeveralSeatsWinOnOneDiscardAndTheLaterOnesGetMirrorCopies) {
    // South and West both hold 4t and 6t and lack only 5t, while North has a pair of 5t and can
    // merely pong.
    auto game = Rigged({"111t222t333t777t5t9t", "123w456w789w46t88t", "234w567w678w46t99t", "123w345w789w1w5t5t9t"}, "");
    ASSERT_EQ(game->stage, detail::Stage::Act);
    Answer(*game, E, MajOperation::Discard, Tile("5t"));
    EXPECT_TRUE(Offered(*game, S, MajOperation::Win));
    EXPECT_TRUE(Offered(*game, W, MajOperation::Win));
    EXPECT_TRUE(Offered(*game, N, MajOperation::Pong));
    EXPECT_FALSE(Offered(*game, N, MajOperation::Win));

    // North answers first on purpose: an early pong must wait until both seats that may win have
    // spoken, and then give way to them.
    Answer(*game, N, MajOperation::Pong);
    Answer(*game, S, MajOperation::Win);
    // Nothing is settled while a seat that may win has not answered.
    ASSERT_EQ(game->Pending().size(), 1u);
    EXPECT_EQ(game->Pending().front().seat, MajTablePosition::West);
    Answer(*game, W, MajOperation::Win);

    const MajGame snapshot = game->Snapshot(MajTablePosition::North, true);
    std::vector<MajBlock> won;
    // Win blocks are collected in table order, which puts the real tile before the added copy.
    for (const MajBlock& block : *snapshot.tableData->majBlocks)
        if (block.state == MajState::Win) won.push_back(block);
    ASSERT_EQ(won.size(), 2u);
    EXPECT_EQ(won[0].owner, MajTablePosition::South);
    EXPECT_FALSE(won[0].mirror);
    EXPECT_LT(won[0].index, 108);
    EXPECT_EQ(won[1].owner, MajTablePosition::West);
    EXPECT_TRUE(won[1].mirror);
    // Real tiles are numbered 0 to 107, so the first copy gets 108. One physical tile can have
    // only one owner, hence a copy for the second winner.
    EXPECT_EQ(won[1].index, 108);
    for (const MajBlock& block : won) {
        EXPECT_EQ(block.lastOwner, MajTablePosition::East);
        EXPECT_EQ(block.lastState, MajState::Discard);
        EXPECT_EQ(block.id, Tile("5t"));
        EXPECT_EQ(block.turn, snapshot.turn);
    }
    // North's pong came to nothing; the discarder pays each winner (the dealer's first discard before
    // any claim: an earthly win, capped); play goes on after West.
    EXPECT_EQ(game->seats[N].melds.size(), 0u);
    const auto bills = Bills(*game);
    ASSERT_EQ(bills.size(), 2u);
    EXPECT_EQ(*bills[0].combines, std::vector<std::string>{"地胡"});
    // The cap of four fan is worth 1 << (4 - 1) = 8.
    EXPECT_EQ(AmountOf(bills[0], S), 8);
    EXPECT_EQ(AmountOf(bills[0], E), -8);
    EXPECT_EQ(AmountOf(bills[1], W), 8);
    EXPECT_EQ(game->seats[S].state, MJSeatState::State::Hu);
    EXPECT_EQ(game->seats[W].state, MJSeatState::State::Hu);
    // South and West have won, so the turn skips them; two seats are still in and the game has no
    // result yet.
    ASSERT_EQ(game->Pending().size(), 1u);
    EXPECT_EQ(game->Pending().front().seat, MajTablePosition::North);
    EXPECT_EQ(game->Pending().front().kind, DecisionKind::Draw);
    EXPECT_EQ(snapshot.onTurn, MajTablePosition::North);
    EXPECT_EQ(game->Result(), std::nullopt);
}

// East discards 5t, South pongs it; three dots are thrown away; South draws the fourth 5t.
std::unique_ptr<GameState> UpToAddedKong(int32_t wallLeft = -1) {
    // South holds a pair of 5t for the pong. West waits on 5t and East, after its discard, can
    // also use it with 3t and 4t, so both could win on the tile when it comes back.
    auto game = Rigged({"111t222t333t777t4t5t", "123w456w789w1w55t9t", "234w567w678w46t99t", "123w345w789w1w6t8t3t"},
                       "1b2b3b5t", {}, kRich, wallLeft);
    Answer(*game, E, MajOperation::Discard, Tile("5t"));
    Answer(*game, S, MajOperation::Pong);
    // West could win on this 5t, so South's pong takes effect only after West has passed.
    Answer(*game, W, MajOperation::Pass);
    Answer(*game, S, MajOperation::Discard, Tile("9t"));
    Answer(*game, W, MajOperation::Pass);
    // West, North and East draw 1b, 2b and 3b in turn. No tile is named for the discard: the dot
    // just drawn is the seat's only one, and it is expected to come first among the offers.
    for (int32_t seat : {W, N, E}) {
        Answer(*game, seat, MajOperation::Draw);
        Answer(*game, seat, MajOperation::Discard);
    }
    // This is the fourth draw from the wall, so a table started with wallLeft 5 has one tile left
    // here.
    Answer(*game, S, MajOperation::Draw);
    return game;
}

// Submits the kong by hand instead of through Answer, because the option's first block is needed
// later to follow the added tile.
TEST(GameScenario, AnAddedKongWaitsAsMayKongHuAndCanBeRobbed) {
    auto game = UpToAddedKong();
    const auto options = game->OptionsFor(S);
    const auto kong = std::find_if(options.begin(), options.end(), [](const MajOption& o) { return o.op == MajOperation::Kong; });
    ASSERT_NE(kong, options.end());
    ASSERT_EQ(kong->blocks->size(), 4u);
    ASSERT_TRUE(game->Submit(S, *kong, false).accepted);

    const MajGame held = game->Snapshot(MajTablePosition::West, true);
    // Copied by value, so the held state can still be compared after the table has moved on.
    const MajBlock added = game->tiles[static_cast<std::size_t>(kong->blocks->front().index)];
    EXPECT_EQ(added.state, MajState::MayKongHu);
    EXPECT_EQ(added.owner, MajTablePosition::South);
    EXPECT_EQ(added.lastState, MajState::Hand);
    ASSERT_TRUE(held.options);
    EXPECT_EQ(held.options->front().op, MajOperation::KongHu);
    // The kong is not paid while a seat may still rob it.
    EXPECT_TRUE(Bills(*game).empty());

    // East could rob it too and lets it go.
    Answer(*game, E, MajOperation::Pass);
    Answer(*game, W, MajOperation::KongHu);
    // The same index is looked up again: the physical tile itself went from South to West, with no
    // copy made.
    const MajBlock robbed = game->tiles[static_cast<std::size_t>(added.index)];
    EXPECT_EQ(robbed.state, MajState::Win);
    EXPECT_EQ(robbed.owner, MajTablePosition::West);
    EXPECT_EQ(robbed.lastOwner, MajTablePosition::South);
    EXPECT_EQ(robbed.lastState, MajState::MayKongHu);
    // The pong stays a pong and the kong earns nothing; the robbed seat pays as a discarder.
    ASSERT_EQ(game->seats[S].melds.size(), 1u);
    EXPECT_FALSE(game->seats[S].melds[0].kong);
    EXPECT_TRUE(game->seats[S].kongMoney.empty());
    const auto bills = Bills(*game);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_TRUE(Names(bills[0], "抢杠胡"));
    // A plain hand counts one fan and the robbery one more: 1 << (2 - 1) = 2, paid by South alone.
    EXPECT_EQ(AmountOf(bills[0], S), -2);
    EXPECT_EQ(AmountOf(bills[0], W), 2);
    EXPECT_EQ(game->Pending().front().seat, MajTablePosition::North);
}

// Both seats that could rob the kong have to pass before it settles and pays.
TEST(GameScenario, AnAddedKongNobodyRobsIsPaidByEverySeatStillIn) {
    auto game = UpToAddedKong();
    Answer(*game, S, MajOperation::Kong);
    Answer(*game, W, MajOperation::Pass);
    Answer(*game, E, MajOperation::Pass);
    int32_t kongTiles = 0;
    for (const MajBlock& block : game->tiles) {
        if (block.owner != MajTablePosition::South || block.state != MajState::Kong) continue;
        ++kongTiles;
        EXPECT_EQ(block.turn, game->turn);
        // Three tiles come from the pong and the fourth from the hand.
        EXPECT_TRUE(block.lastState == MajState::Pong || block.lastState == MajState::Hand);
    }
    EXPECT_EQ(kongTiles, 4);
    const auto bills = Bills(*game);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_TRUE(Names(bills[0], "刮风"));
    // One from each of the three other seats.
    EXPECT_EQ(AmountOf(bills[0], S), 3);
    // The seat that made the kong draws again, for its replacement tile.
    EXPECT_EQ(game->Pending().front().seat, MajTablePosition::South);
    EXPECT_EQ(game->Pending().front().kind, DecisionKind::Draw);
    // West let the win go and may not take the same tile again before it draws.
    EXPECT_GE(game->seats[W].passedFan[static_cast<std::size_t>(detail::KindOf(Tile("5t")))], 1);
}

// East's kong of 1t brings in 6, its replacement draw is 8t, and the 5t it then throws completes
// South's 4t and 6t.
TEST(GameScenario, KongMoneyGoesToTheWinnerOfTheDiscardRightAfterTheKong) {
    auto game = Rigged({"1111t222t333t777t5t", "123w456w789w46t88t", "235p364s417t35o13u", "123w345w789w1w6t8t9t"}, "8t");
    Answer(*game, E, MajOperation::Kong);
    auto bills = Bills(*game);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_TRUE(Names(bills[0], "下雨"));
    // A concealed kong takes 2 from each of the three other seats.
    EXPECT_EQ(AmountOf(bills[0], E), 6);
    const MajGame afterKong = game->Snapshot(MajTablePosition::South, true);
    int32_t concealed = 0;
    for (const MajBlock& block : *afterKong.tableData->majBlocks)
        if (block.state == MajState::Kong && block.lastState == MajState::Hand && block.owner == MajTablePosition::East) ++concealed;
    // Seen from South's snapshot, all four tiles are marked as coming from the hand, which tells a
    // concealed kong from an added or a claimed one.
    EXPECT_EQ(concealed, 4);

    Answer(*game, E, MajOperation::Draw);
    Answer(*game, E, MajOperation::Discard, Tile("5t"));
    Answer(*game, S, MajOperation::Win);
    bills = Bills(*game);
    ASSERT_EQ(bills.size(), 2u);
    EXPECT_TRUE(Names(bills[0], "杠上炮"));
    // One fan for the plain hand and one for the discard after a kong.
    EXPECT_EQ(AmountOf(bills[0], S), 2);
    EXPECT_TRUE(Names(bills[1], "呼叫转移"));
    EXPECT_EQ(AmountOf(bills[1], S), 6);
    EXPECT_EQ(AmountOf(bills[1], E), -6);
    // East gained 6 on the kong, then paid 2 for the win and handed on the 6, ending at 998. South
    // paid 2, then received 8, ending at 1006.
    EXPECT_EQ(game->seats[E].balance, 1000 + 6 - 8);
    EXPECT_EQ(game->seats[S].balance, 1000 - 2 + 8);
}

// West and North each draw a 5t and throw it at once. South passes the first and makes no draw
// before the second.
TEST(GameScenario, ASeatThatPassedAWinCannotTakeTheSameTileBeforeItsNextDraw) {
    auto game = Rigged({"111t222t333t777t99t", "123w456w789w46t88t", "234w567w678w3t6t7t8t", "123w345w789w1w9w4t9t"},
                       "1b5t5t");
    Answer(*game, E, MajOperation::Discard, Tile("9t"));
    Answer(*game, S, MajOperation::Draw);
    Answer(*game, S, MajOperation::Discard, Tile("1b"));
    Answer(*game, W, MajOperation::Draw);
    Answer(*game, W, MajOperation::Discard, Tile("5t"));
    Answer(*game, S, MajOperation::Pass);
    Answer(*game, N, MajOperation::Draw);
    Answer(*game, N, MajOperation::Discard, Tile("5t"));
    EXPECT_FALSE(Offered(*game, S, MajOperation::Win));
    // With South's win closed nobody has a claim on the discard, so the turn goes straight on to
    // East.
    ASSERT_EQ(game->Pending().size(), 1u);
    EXPECT_EQ(game->Pending().front().seat, MajTablePosition::East);
}

// One tile is left. South draws it and throws it, nobody claims it, and the end checks run.
TEST(GameScenario, AnEmptyWallChecksFlowerPigsThenUnreadyHands) {
    auto game = Rigged({"111t222t333t777t5t9t", "123w456w789w46t88t", "234w567w678w4t6t2b5b", "123w345w789w1w6t8t3t"},
                       "1b", {}, kRich, 1);
    Answer(*game, E, MajOperation::Discard, Tile("9t"));
    Answer(*game, S, MajOperation::Draw);
    Answer(*game, S, MajOperation::Discard, Tile("1b"));
    ASSERT_TRUE(game->Result());
    const auto bills = Bills(*game);
    ASSERT_EQ(bills.size(), 2u);
    // West still holds dots: it pays the capped value to every other seat.
    EXPECT_TRUE(Names(bills[0], "查花猪"));
    // Capped value 8 times three seats.
    EXPECT_EQ(AmountOf(bills[0], W), -24);
    for (int32_t seat : {E, S, N}) EXPECT_EQ(AmountOf(bills[0], seat), 8);
    // North is not ready (West, charged in the first check, pays nothing in the second): it pays each ready seat the most its hand could win on a discard.
    EXPECT_TRUE(Names(bills[1], "查大叫"));
    // East can win on several tiles, among them 4t, 5t and 6t, so the expected amount is taken
    // from its best wait instead of being written out.
    int32_t eastFan = 0;
    for (const WaitTile& wait : HandEvaluator::Waits({Tiles("111t222t333t777t5t"), {}, 2, {}}))
        eastFan = std::max(eastFan, wait.fan);
    // The same conversion from fan to money with the cap at four: one fan is worth 1, four or more
    // are worth 8.
    const int64_t eastValue = int64_t{1} << (std::min(eastFan, 4) - 1);
    EXPECT_EQ(AmountOf(bills[1], E), eastValue);
    // South's only wait, 5t, makes a plain hand of one fan.
    EXPECT_EQ(AmountOf(bills[1], S), 1);
    EXPECT_EQ(AmountOf(bills[1], N), -eastValue - 1);
    EXPECT_EQ(AmountOf(bills[1], W), 0);
    // Nobody has won, and East is the next dealer again.
    EXPECT_EQ(game->Result()->nextDealer, MajTablePosition::East);
}

// Two tiles are left: East's replacement and South's last draw. After them the wall is empty and
// East has to account for its kong.
TEST(GameScenario, AnUnreadySeatGivesItsKongMoneyBackAtTheEnd) {
    auto game = Rigged({"1111t222t333t777t5t", "123w456w789w46t88t", "235p364s417t35o13u", "123w345w789w1w6t8t9t"}, "8t1b",
                       {}, kRich, 2);
    Answer(*game, E, MajOperation::Kong);
    Answer(*game, E, MajOperation::Draw);
    // East breaks its own hand: 5t and 8t are singles now, and it is not ready.
    Answer(*game, E, MajOperation::Discard, Tile("3t"));
    Answer(*game, S, MajOperation::Draw);
    Answer(*game, S, MajOperation::Discard, Tile("1b"));
    ASSERT_TRUE(game->Result());
    const auto bills = Bills(*game);
    // The refund is searched by name because the other end checks may add bills of their own.
    const auto refund = std::find_if(bills.begin(), bills.end(), [](const MajBills& b) { return Names(b, "退税"); });
    ASSERT_NE(refund, bills.end());
    // The whole 6 goes back, 2 to each seat that paid it.
    EXPECT_EQ(AmountOf(*refund, E), -6);
    for (int32_t seat : {S, W, N}) EXPECT_EQ(AmountOf(*refund, seat), 2);
}

TEST(GameScenario, TheDealerWinningOnItsDealtTilesIsAHeavenlyWinPaidByAll) {
    // East's 14 dealt tiles are already complete, so the win is offered before any draw or
    // discard.
    auto game = Rigged({"111t456t789t123w11w", "123w456w789w46t88t", "235p364s417t35o13u", "445588999w2235t"}, "");
    ASSERT_TRUE(Offered(*game, E, MajOperation::SelfDrawn));
    Answer(*game, E, MajOperation::SelfDrawn);
    const auto bills = Bills(*game);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(*bills[0].combines, std::vector<std::string>{"天胡"});
    // The capped value 8 from each of three seats, 24 in all.
    EXPECT_EQ(AmountOf(bills[0], E), 3 * 8);
    ASSERT_TRUE(game->effects.size() >= 1);
    EXPECT_EQ(game->seats[E].state, MJSeatState::State::Hu);
    // The winner leaves the play and the next seat draws; the game is not over after one win.
    EXPECT_EQ(game->Pending().front().seat, MajTablePosition::South);
}

// The hand is well above the cap, which separates the two bonuses: an extra fan is lost in the cap
// and leaves 8, while an extra base is added on top and makes 9.
TEST(GameScenario, AWinOnAKongsReplacementTileIsKongFlower) {
    struct Case {
        SeasonRules::SelfDrawBonus bonus;
        int64_t each;
        const char* drawName;
    };
    for (const Case c : {Case{SeasonRules::SelfDrawBonus::OneFan, 8, "自摸"}, Case{SeasonRules::SelfDrawBonus::OneBase, 9, "自摸加底"}}) {
        SeasonRules rules;
        rules.selfDrawBonus = c.bonus;
        auto game = Rigged({"1111t222t333t777t5t", "123w456w789w46t88t", "235p364s417t35o13u", "123w345w789w1w6t8t9t"}, "5t",
                           rules);
        Answer(*game, E, MajOperation::Kong);
        Answer(*game, E, MajOperation::Draw);
        ASSERT_TRUE(Offered(*game, E, MajOperation::KongFlower));
        // The win on a replacement tile takes the place of the ordinary self-drawn offer, so one
        // draw is not offered under both names.
        EXPECT_FALSE(Offered(*game, E, MajOperation::SelfDrawn));
        Answer(*game, E, MajOperation::KongFlower);
        const auto bills = Bills(*game);
        ASSERT_EQ(bills.size(), 1u);
        EXPECT_TRUE(Names(bills[0], "杠上花"));
        EXPECT_TRUE(Names(bills[0], "根"));
        EXPECT_TRUE(Names(bills[0], c.drawName));
        for (int32_t seat : {S, W, N}) EXPECT_EQ(AmountOf(bills[0], seat), -c.each);
        // The base bonus is money and not fan, so the recorded fan is four under either rule.
        EXPECT_EQ(game->seats[E].bestFan, 4);
    }
}

// South holds 4t and 7t here and not 4t and 6t, so no win competes with North's claim on the 5t.
TEST(GameScenario, AKongOnADiscardIsPaidByTheDiscarderAlone) {
    for (const auto& [pay, amount] : {std::pair{SeasonRules::DiscardKongPay::TwoBase, 2}, std::pair{SeasonRules::DiscardKongPay::OneBase, 1}}) {
        SeasonRules rules;
        rules.discardKongPay = pay;
        auto game = Rigged({"111t222t333t777t5t9t", "123w456w789w47t88t", "235p364s417t35o13u", "123w345w789w1w555t"}, "", rules);
        Answer(*game, E, MajOperation::Discard, Tile("5t"));
        ASSERT_TRUE(Offered(*game, N, MajOperation::Pong));
        Answer(*game, N, MajOperation::Kong);
        // Three tiles must come from North's hand and one from East's discard; their last state
        // and last owner keep the two sources apart.
        int32_t fromHand = 0, claimed = 0;
        for (const MajBlock& block : game->tiles) {
            if (block.owner != MajTablePosition::North || block.state != MajState::Kong) continue;
            if (block.lastState == MajState::Hand) ++fromHand;
            if (block.lastState == MajState::Discard && block.lastOwner == MajTablePosition::East) ++claimed;
        }
        EXPECT_EQ(fromHand, 3);
        EXPECT_EQ(claimed, 1);
        const auto bills = Bills(*game);
        ASSERT_EQ(bills.size(), 1u);
        EXPECT_EQ(AmountOf(bills[0], E), -amount);
        EXPECT_EQ(AmountOf(bills[0], N), amount);
        // The seats that did not discard the tile pay nothing.
        EXPECT_EQ(AmountOf(bills[0], S), 0);
        EXPECT_EQ(game->Pending().front().seat, MajTablePosition::North);
        EXPECT_EQ(game->Pending().front().kind, DecisionKind::Draw);
        EXPECT_EQ(game->seats[N].discardKongs, 1);
    }
}

// Each seat owes 2 for the concealed kong. South has 1, pays that and stays in debt for the other
// 1.
TEST(GameScenario, ASeatThatCannotPayWaitsForARevive) {
    auto game = Rigged({"1111t222t333t777t5t", "123w456w789w46t88t", "235p364s417t35o13u", "123w345w789w1w6t8t9t"}, "8t", {},
                       {1000, 1, 1000, 1000});
    Answer(*game, E, MajOperation::Kong);
    // Taking the changes also empties the list, so a later call returns only what has happened
    // since.
    const auto changes = game->TakeFundChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].seat, MajTablePosition::South);
    EXPECT_EQ(changes[0].action, FundAction::WaitCharging);
    EXPECT_EQ(changes[0].owed, 1);
    EXPECT_EQ(changes[0].turn, game->turn);
    EXPECT_EQ(AmountOf(Bills(*game)[0], S), -1);
    ASSERT_EQ(game->Pending().size(), 1u);
    EXPECT_EQ(game->Pending().front().kind, DecisionKind::Charging);
    // The whole table stops while a seat is charging: East gets no options for its replacement
    // draw, and automatic play is refused too.
    EXPECT_TRUE(game->OptionsFor(E).empty());
    const MajGame waiting = game->Snapshot(MajTablePosition::South, true);
    EXPECT_EQ((*waiting.tableData->seats)[S].action, MJSeatState::Action::Charging);
    // The time limit shown switches to the one for a revive.
    EXPECT_EQ(waiting.timeout, SeasonRules{}.reviveSeconds);
    EXPECT_FALSE(game->AutoPlay(E, SeasonRules::Computer::Strong).accepted);

    ASSERT_TRUE(game->Revive(S, 10).accepted);
    const auto paid = Bills(*game);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_TRUE(Names(paid[0], "补缴"));
    EXPECT_EQ(AmountOf(paid[0], S), -1);
    EXPECT_EQ(AmountOf(paid[0], E), 1);
    // Balance 0 plus 10 bought minus 1 still owed.
    EXPECT_EQ(game->seats[S].balance, 9);
    EXPECT_EQ(game->TakeFundChanges().at(0).action, FundAction::ChargeDone);
    // Play resumes where it stopped, with East's draw after its kong.
    EXPECT_EQ(game->Pending().front().seat, MajTablePosition::East);
    EXPECT_EQ(game->Pending().front().kind, DecisionKind::Draw);
}

TEST(GameScenario, ASeatThatGivesUpIsOutAndItsDebtIsWrittenOff) {
    auto game = Rigged({"1111t222t333t777t5t", "123w456w789w46t88t", "235p364s417t35o13u", "123w345w789w1w6t8t9t"}, "8t", {},
                       {1000, 0, 1000, 1000});
    Answer(*game, E, MajOperation::Kong);
    // Drops the earlier notice that South is waiting, so the next call shows only what giving up
    // causes.
    game->TakeFundChanges();
    ASSERT_TRUE(game->GiveUp(S).accepted);
    const auto changes = game->TakeFundChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].action, FundAction::Lose);
    // South started with nothing, so the full 2 for the kong are written off.
    EXPECT_EQ(changes[0].owed, 2);
    EXPECT_EQ(game->seats[S].state, MJSeatState::State::Lose);
    Answer(*game, E, MajOperation::Draw);
    Answer(*game, E, MajOperation::Discard, Tile("5t"));
    // South is out: it is offered nothing and play passes it by.
    EXPECT_FALSE(Offered(*game, S, MajOperation::Win));
    EXPECT_EQ(game->Pending().front().seat, MajTablePosition::West);
}

TEST(GameScenario, ShowingTheHandOpensItToAllAndDoublesItsAmounts) {
    SeasonRules rules;
    rules.showHand = true;
    auto game = Rigged({"1111t222t333t777t5t", "123w456w789w46t88t", "235p364s417t35o13u", "123w345w789w1w6t8t9t"}, "8t", rules);
    ASSERT_TRUE(Offered(*game, E, MajOperation::ShowBlock));
    // The hand is shown together with the kong, and the kong already counts double: 2 * 2 from
    // three seats is 12.
    Answer(*game, E, MajOperation::Kong, -1, true);
    EXPECT_TRUE(game->seats[E].visible);
    EXPECT_EQ(AmountOf(Bills(*game)[0], E), 12);
    const MajGame seen = game->Snapshot(MajTablePosition::West, true);
    EXPECT_TRUE((*seen.tableData->seats)[E].blockVisible);
    for (const MajBlock& block : *seen.tableData->majBlocks) {
        if (block.owner != MajTablePosition::East || block.state != MajState::Hand) continue;
        // Hidden tiles carry -1 as their id, so a shown hand must have none of these even in
        // another seat's snapshot.
        EXPECT_NE(block.id, -1);
        EXPECT_EQ(block.lastOwner, MajTablePosition::East);
        EXPECT_EQ(block.turn, seen.turn);
    }
    Answer(*game, E, MajOperation::Draw);
    // A hand already shown cannot be shown a second time.
    EXPECT_FALSE(Offered(*game, E, MajOperation::ShowBlock));
}

// Compares South's snapshot before and after one 5t comes into the open.
TEST(GameScenario, AReadySeatSeesItsWaitsWithTheCopiesItCannotSee) {
    auto game = Rigged({"111t222t333t777t5t9t", "123w456w789w46t88t", "234w567w678w46t99t", "123w345w789w1w5t5t9t"}, "");
    const MajGame south = game->Snapshot(MajTablePosition::South, true);
    ASSERT_TRUE(south.winState);
    ASSERT_EQ(south.winState->ting->size(), 1u);
    const TingBlock& wait = south.winState->ting->front();
    EXPECT_EQ(wait.id, Tile("5t"));
    EXPECT_EQ(wait.remain, 4);  // every 5t is in a hand South cannot see
    EXPECT_EQ(wait.pow, 1);
    EXPECT_EQ(south.winState->winBlockCount, 4);
    // One fan is worth 1; the amount is carried as text.
    EXPECT_EQ(*south.winState->amount, "1");
    EXPECT_EQ((*south.tableData->seats)[S].state, MJSeatState::State::Ting);
    // North is not ready, so its snapshot holds no waits at all.
    EXPECT_FALSE(game->Snapshot(MajTablePosition::North, true).winState);
    Answer(*game, E, MajOperation::Discard, Tile("5t"));
    // East's 5t now lies on the table where South can see it, which leaves three copies unseen.
    EXPECT_EQ(game->Snapshot(MajTablePosition::South, true).winState->ting->front().remain, 3);
}


TEST(GameScenario, ASeatKeepsEveryPassedTileUntilItsNextDraw) {
    // South waits on 1t and 4t; it lets a 1t and then a 4t go, and may not take the next 1t either.
    auto game = Rigged({"222w333w777w888w5t6b", "123w456w789w23t55t", "11254246m6c4c6v9i6h", "1459w234667888t"}, "7b1t5t1t");
    Answer(*game, E, MajOperation::Discard, Tile("6b"));
    Answer(*game, S, MajOperation::Draw);
    Answer(*game, S, MajOperation::Discard, Tile("7b"));
    Answer(*game, W, MajOperation::Draw);
    Answer(*game, W, MajOperation::Discard, Tile("1t"));
    Answer(*game, S, MajOperation::Pass);
    Answer(*game, N, MajOperation::Draw);
    Answer(*game, N, MajOperation::Discard, Tile("4t"));
    // The helper fails if there is nothing to pass, so this also shows that letting 1t go does not
    // close 4t.
    Answer(*game, S, MajOperation::Pass);
    Answer(*game, E, MajOperation::Draw);
    Answer(*game, E, MajOperation::Discard, Tile("1t"));
    // A record that kept only the latest passed tile would hold 4t by now and wrongly open 1t
    // again.
    EXPECT_FALSE(Offered(*game, S, MajOperation::Win));
    ASSERT_EQ(game->Pending().size(), 1u);
    EXPECT_EQ(game->Pending().front().seat, MajTablePosition::South);
    EXPECT_EQ(game->Pending().front().kind, DecisionKind::Draw);
}

// Both cases reach the end with one tile left and West holding 1. With no play left to wait for,
// the debt must not stop the game for a revive.
TEST(GameScenario, AShortfallOnceTheGameIsOverIsWrittenOffAtOnce) {
    struct Case {
        const char* name;
        std::array<std::string, 4> hands;
        std::string wall;
        const char* eastDiscard;
        // In the empty wall case West owes 8 to each of three seats and can pay 1, which leaves
        // 23.
        int64_t owedByWest;  // -1: some
    };
    // South draws the wall's last tile and wins: West cannot pay its share, and the game is over.
    // Or the wall runs out and West, holding all three suits, cannot pay the first check.
    const Case cases[] = {
        {"last win", {"111t222t333t777t6b9t", "123w456w789w46t88t", "234w567w678w46t1b2b", "123w345w789w1w5t5t9t"}, "5t", "6b", -1},
        {"empty wall", {"111t222t333t777t5t9t", "123w456w789w46t88t", "234w567w678w4t6t2b5b", "123w345w789w1w6t8t3t"}, "1b", "9t", 24 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = Rigged(c.hands, c.wall, {}, {1000, 1000, 1, 1000}, 1);
        Answer(*game, E, MajOperation::Discard, Tile(c.eastDiscard));
        Answer(*game, S, MajOperation::Draw);
        // One script serves both cases: South wins when the last tile is 5t, and otherwise throws
        // the 1b it drew.
        if (Offered(*game, S, MajOperation::SelfDrawn)) Answer(*game, S, MajOperation::SelfDrawn);
        else Answer(*game, S, MajOperation::Discard, Tile("1b"));
        ASSERT_TRUE(game->Result());
        EXPECT_TRUE(game->Pending().empty());
        const auto changes = game->TakeFundChanges();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].seat, MajTablePosition::West);
        // The notice is a loss straight away, with no waiting notice before it; otherwise there
        // would be two changes.
        EXPECT_EQ(changes[0].action, FundAction::Lose);
        EXPECT_EQ(changes[0].balance, 0);
        if (c.owedByWest >= 0) {
            EXPECT_EQ(changes[0].owed, c.owedByWest);
        } else {
            EXPECT_GT(changes[0].owed, 0);
        }
        EXPECT_TRUE(game->seats[W].debts.empty());
        // The seat must not be shown as charging, since nobody will be asked to pay any more.
        EXPECT_EQ((*game->Snapshot(MajTablePosition::West, true).tableData->seats)[W].action, MJSeatState::Action::Playing);
    }
}

// South pays 1 of its 2 at the kong and the other 1 after the revive. The transfer has to include
// the late payment: 2 from each of three seats is 6, not 5.
TEST(GameScenario, CallTransferHandsOnWhatARevivedPayerPaidForTheKongLater) {
    auto game = Rigged({"1111t222t333t777t5t", "123w456w789w46t88t", "235p364s417t35o13u", "123w345w789w1w6t8t9t"}, "8t", {},
                       {1000, 1, 1000, 1000});
    Answer(*game, E, MajOperation::Kong);
    ASSERT_TRUE(game->Revive(S, 10).accepted);
    Answer(*game, E, MajOperation::Draw);
    Answer(*game, E, MajOperation::Discard, Tile("5t"));
    Answer(*game, S, MajOperation::Win);
    const auto bills = Bills(*game);
    ASSERT_EQ(bills.size(), 2u);
    EXPECT_TRUE(Names(bills[1], "呼叫转移"));
    EXPECT_EQ(AmountOf(bills[1], S), 6);
    EXPECT_EQ(AmountOf(bills[1], E), -6);
}

// South and West both draw a 5t and win with it on their first draws. A win by another seat takes
// no discard, so it does not end West's chance.
TEST(GameScenario, AnotherSeatsSelfDrawnWinKeepsTheEarthlyWinOpen) {
    auto game = Rigged({"111t222t333t777t6b9t", "123w456w789w46t88t", "234w567w678w46t99t", "123w345w789w1w5t5t9t"}, "5t5t");
    Answer(*game, E, MajOperation::Discard, Tile("6b"));
    Answer(*game, S, MajOperation::Draw);
    Answer(*game, S, MajOperation::SelfDrawn);
    EXPECT_EQ(*Bills(*game)[0].combines, std::vector<std::string>{"地胡"});
    Answer(*game, W, MajOperation::Draw);
    Answer(*game, W, MajOperation::SelfDrawn);
    EXPECT_EQ(*Bills(*game)[0].combines, std::vector<std::string>{"地胡"});
}

TEST(GameScenario, AWinOnTheWallsLastTileScoresItsExtraWhereTheSeasonCountsIt) {
    for (const bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "counted" : "not counted");
        SeasonRules rules;
        rules.lastTileExtra = counted;
        // The usual cap of four would hide the extra fan, so it is raised to six.
        rules.fanCap = 6;
        const int32_t extra = counted ? 1 : 0;
        {
            // Three dots go round, then East draws the last tile and wins on it: full flush all
            // pongs and the self-draw.
            auto game = Rigged({"111t222t333t777t6b9t", "123w456w789w46t88t", "234w567w678w46t1b2b", "123w345w789w1w5t5t9t"},
                               "1b2b3b9t", rules, kRich, 4);
            Answer(*game, E, MajOperation::Discard, Tile("6b"));
            // Each of the three seats throws the dot it has just drawn, which leaves East the last
            // tile, 9t.
            for (const auto& [seat, tile] : {std::pair{S, "1b"}, std::pair{W, "2b"}, std::pair{N, "3b"}}) {
                Answer(*game, seat, MajOperation::Draw);
                Answer(*game, seat, MajOperation::Discard, Tile(tile));
            }
            Answer(*game, E, MajOperation::Draw);
            Answer(*game, E, MajOperation::SelfDrawn);
            const MajBills bills = Bills(*game).at(0);
            EXPECT_EQ(Names(bills, "海底捞月"), counted);
            // Four fan for the hand, one for the self-draw, and the extra one: 3 * 32 = 96 when it
            // counts, 3 * 16 = 48 when it does not.
            EXPECT_EQ(AmountOf(bills, E), 3 * (int64_t{1} << (4 + 1 + extra - 1)));
        }
        {
            // South draws the last tile and throws it; West wins on it with a plain hand.
            auto game = Rigged({"111t222t333t444t6b8t", "123w456w789w46t88t", "234w567w678w555t9t", "123w345w789w1w6t6t9t"},
                               "9t", rules, kRich, 1);
            Answer(*game, E, MajOperation::Discard, Tile("6b"));
            Answer(*game, S, MajOperation::Draw);
            Answer(*game, S, MajOperation::Discard, Tile("9t"));
            Answer(*game, W, MajOperation::Win);
            const MajBills bills = Bills(*game).at(0);
            EXPECT_EQ(Names(bills, "海底炮"), counted);
            // Two fan are worth 2 with the extra, one fan is worth 1 without it.
            EXPECT_EQ(AmountOf(bills, W), int64_t{1} << extra);
        }
    }
}

TEST(GameScenario, InTheLastFourTilesASeatThatCanWinMust) {
    // A single option means that neither passing nor, on the seat's own draw, discarding is
    // possible. An assertion that fails in here leaves only the lambda.
    const auto onlyOffer = [](const GameState& game, int32_t seat, MajOperation op) {
        const auto options = game.OptionsFor(seat);
        ASSERT_EQ(options.size(), 1u) << "seat " << seat << " may let the win go";
        EXPECT_EQ(options[0].op, op);
    };
    {
        SCOPED_TRACE("on its own draw");
        // Three tiles are left at the start and two after South's draw.
        auto game = Rigged({"111t222t333t777t6b9t", "123w456w789w46t88t", "234w567w678w46t1b2b", "123w345w789w1w5t5t9t"}, "5t", {},
                           kRich, 3);
        Answer(*game, E, MajOperation::Discard, Tile("6b"));
        Answer(*game, S, MajOperation::Draw);
        onlyOffer(*game, S, MajOperation::SelfDrawn);
    }
    {
        SCOPED_TRACE("on a discard");
        auto game = Rigged({"111t222t333t444t6b8t", "123w456w789w46t88t", "234w567w678w555t9t", "123w345w789w1w6t6t9t"}, "9t", {},
                           kRich, 3);
        Answer(*game, E, MajOperation::Discard, Tile("6b"));
        Answer(*game, S, MajOperation::Draw);
        Answer(*game, S, MajOperation::Discard, Tile("9t"));
        onlyOffer(*game, W, MajOperation::Win);
    }
    {
        SCOPED_TRACE("robbing a kong");
        // Five tiles less the four drawn on the way leave one in the wall when the kong is
        // declared.
        auto game = UpToAddedKong(5);
        Answer(*game, S, MajOperation::Kong);
        // Both seats are checked before either answers, as each must be bound to its own win.
        onlyOffer(*game, W, MajOperation::KongHu);
        onlyOffer(*game, E, MajOperation::KongHu);
    }
}

// The order of settlement decides the balances: first the win, then East's removal, then the
// checks among the seats that remain.
TEST(GameScenario, AWinsShortfallOnTheLastDiscardIsWrittenOffBeforeTheEmptyWallChecksPayOut) {
    // The wall is empty; East has nothing and throws the last discard, South wins 8 on it. East is
    // out before the checks: it collects nothing from West (three suits) or North (not ready).
    auto game = Rigged({"111t222t333t777t5t9t", "123w456w789w46t88t", "234w567w678w4t6t2b5b", "123w345w789w1w6t8t3t"}, "", {},
                       {0, 1000, 1000, 1000}, 0);
    Answer(*game, E, MajOperation::Discard, Tile("5t"));
    Answer(*game, S, MajOperation::Win);
    ASSERT_TRUE(game->Result());
    EXPECT_EQ(game->seats[E].balance, 0);
    EXPECT_EQ(game->seats[E].state, MJSeatState::State::Lose);
    // South receives nothing, as East had nothing to give, and as a winner it has no part in the
    // checks.
    EXPECT_EQ(game->seats[S].balance, 1000);
    // West pays only North: East is out and South has won, so the usual 24 shrinks to 8.
    EXPECT_EQ(game->seats[W].balance, 1000 - 8);
    EXPECT_EQ(game->seats[N].balance, 1000 + 8);
    const auto changes = game->TakeFundChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].seat, MajTablePosition::East);
    EXPECT_EQ(changes[0].action, FundAction::Lose);
    EXPECT_EQ(changes[0].owed, 8);
    // The win still stands first in the bills, with nothing paid.
    const auto bills = Bills(*game);
    // North is not ready either, but no ready seat is left for it to pay, so no further bill
    // follows.
    ASSERT_EQ(bills.size(), 2u);
    EXPECT_EQ(*bills[0].combines, std::vector<std::string>{"地胡"});
    // Both sides of the win keep an entry with amount zero, which AmountOf alone could not tell
    // from a missing one.
    ASSERT_EQ(bills[0].bills->size(), 2u);
    EXPECT_EQ(AmountOf(bills[0], E), 0);
    EXPECT_EQ(AmountOf(bills[0], S), 0);
    EXPECT_TRUE(Names(bills[1], "查花猪"));
    EXPECT_EQ(AmountOf(bills[1], E), 0);
}

// All three payers start with nothing, so no money can move.
TEST(GameScenario, ASelfDrawnWinNoPayerCanPayIsReportedWithNothingPaid) {
    auto game = Rigged({"111t222t333t777t6b9t", "123w456w789w46t88t", "234w567w678w46t99t", "123w345w789w1w5t5t9t"}, "5t", {},
                       {0, 1000, 0, 0});
    Answer(*game, E, MajOperation::Discard, Tile("6b"));
    Answer(*game, S, MajOperation::Draw);
    Answer(*game, S, MajOperation::SelfDrawn);
    const auto bills = Bills(*game);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(*bills[0].combines, std::vector<std::string>{"地胡"});
    // The winner and three payers are all listed although nothing was paid.
    ASSERT_EQ(bills[0].bills->size(), 4u);
    for (const MajBill& bill : *bills[0].bills) EXPECT_EQ(bill.amount, 0);
    EXPECT_EQ(game->seats[S].state, MJSeatState::State::Hu);
    // One change for each payer that fell short.
    EXPECT_EQ(game->TakeFundChanges().size(), 3u);
}

// In both parts South wins first and the later payment is collected from two seats instead of
// three.
TEST(GameScenario, SeatsThatHaveWonPayNeitherForASelfDrawnWinNorForAKong) {
    {
        SCOPED_TRACE("a self-drawn win");
        auto game = Rigged({"111t222t333t777t6b9t", "123w456w789w46t88t", "234w567w678w46t99t", "123w345w789w1w5t5t9t"}, "5t5t");
        Answer(*game, E, MajOperation::Discard, Tile("6b"));
        Answer(*game, S, MajOperation::Draw);
        Answer(*game, S, MajOperation::SelfDrawn);
        Answer(*game, W, MajOperation::Draw);
        Answer(*game, W, MajOperation::SelfDrawn);
        const MajBills bills = Bills(*game).at(0);
        EXPECT_EQ(AmountOf(bills, S), 0);
        EXPECT_EQ(AmountOf(bills, E), -8);
        EXPECT_EQ(AmountOf(bills, N), -8);
        // Two payers at the capped 8.
        EXPECT_EQ(AmountOf(bills, W), 16);
    }
    {
        SCOPED_TRACE("a concealed kong");
        auto game = Rigged({"1111t222t333t777t5t", "123w456w789w46t88t", "235p364s417t35o13u", "123w345w789w1w6t8t9t"}, "1b2b3b");
        Answer(*game, E, MajOperation::Discard, Tile("5t"));
        Answer(*game, S, MajOperation::Win);
        Answer(*game, W, MajOperation::Draw);
        Answer(*game, W, MajOperation::Discard, Tile("1b"));
        Answer(*game, N, MajOperation::Draw);
        Answer(*game, N, MajOperation::Discard, Tile("2b"));
        Answer(*game, E, MajOperation::Draw);
        // East has held its four 1t since the deal and has just drawn 3b, so a concealed kong need
        // not contain the tile just drawn.
        Answer(*game, E, MajOperation::Kong, Tile("1t"));
        const MajBills bills = Bills(*game).at(0);
        EXPECT_TRUE(Names(bills, "下雨"));
        EXPECT_EQ(AmountOf(bills, S), 0);
        EXPECT_EQ(AmountOf(bills, W), -2);
        EXPECT_EQ(AmountOf(bills, N), -2);
        // 2 from each of the two seats still in.
        EXPECT_EQ(AmountOf(bills, E), 4);
    }
}

TEST(GameScenario, APassedWinIsOpenAgainAfterTheSeatsNextDraw) {
    // The three 5t go to West, North and West again, so South meets the same tile before and after
    // its own draw.
    auto game = Rigged({"111t222t333t777t99t", "123w456w789w46t88t", "234w567w678w3t6t7t8t", "123w345w789w1w9w4t9t"},
                       "1b5t5t2b3b5t");
    Answer(*game, E, MajOperation::Discard, Tile("9t"));
    Answer(*game, S, MajOperation::Draw);
    Answer(*game, S, MajOperation::Discard, Tile("1b"));
    Answer(*game, W, MajOperation::Draw);
    Answer(*game, W, MajOperation::Discard, Tile("5t"));
    Answer(*game, S, MajOperation::Pass);
    Answer(*game, N, MajOperation::Draw);
    Answer(*game, N, MajOperation::Discard, Tile("5t"));
    // Confirms that the win is closed at this point; without that the last check would not show
    // that the draw reopened it.
    ASSERT_FALSE(Offered(*game, S, MajOperation::Win));
    Answer(*game, E, MajOperation::Draw);
    Answer(*game, E, MajOperation::Discard, Tile("2b"));
    // This draw clears what South has passed.
    Answer(*game, S, MajOperation::Draw);
    Answer(*game, S, MajOperation::Discard, Tile("3b"));
    Answer(*game, W, MajOperation::Draw);
    Answer(*game, W, MajOperation::Discard, Tile("5t"));
    EXPECT_TRUE(Offered(*game, S, MajOperation::Win));
}

// The first replacement is the fourth 2t and allows a second kong at once, and the second is 8t.
// The discard that follows hands on both payments, 6 + 6 = 12.
TEST(GameScenario, ADiscardLostAfterAKongOnAKongHandsOnTheMoneyOfBothKongs) {
    auto game = Rigged({"1111t222t333t777t5t", "123w456w789w46t88t", "235p364s417t35o13u", "123w345w789w1w6t8t9t"}, "2t8t");
    Answer(*game, E, MajOperation::Kong, Tile("1t"));
    Answer(*game, E, MajOperation::Draw);
    Answer(*game, E, MajOperation::Kong, Tile("2t"));
    Answer(*game, E, MajOperation::Draw);
    Answer(*game, E, MajOperation::Discard, Tile("5t"));
    Answer(*game, S, MajOperation::Win);
    const auto bills = Bills(*game);
    ASSERT_EQ(bills.size(), 2u);
    EXPECT_TRUE(Names(bills[0], "杠上炮"));
    EXPECT_TRUE(Names(bills[1], "呼叫转移"));
    EXPECT_EQ(AmountOf(bills[1], S), 12);
    EXPECT_EQ(AmountOf(bills[1], E), -12);
}

// Runs one claimed kong, worth 2, through all four combinations. With both hands shown the amount
// is still 4 and not 8.
TEST(GameScenario, AShownHandCountsTimesMOnceWhicheverSideShowed) {
    struct Case {
        bool payerShows;
        bool receiverShows;
        int64_t amount;
    };
    for (const Case c : {Case{false, false, 2}, Case{true, false, 4}, Case{false, true, 4}, Case{true, true, 4}}) {
        SCOPED_TRACE(::testing::Message() << "payer shows " << c.payerShows << ", receiver shows " << c.receiverShows);
        auto game = Rigged({"111t222t333t777t5t9t", "123w456w789w47t88t", "235p364s417t35o13u", "123w345w789w1w555t"}, "");
        // The payer shows with its discard and the receiver with its kong, so both flags are set
        // before the payment is worked out.
        Answer(*game, E, MajOperation::Discard, Tile("5t"), c.payerShows);
        Answer(*game, N, MajOperation::Kong, -1, c.receiverShows);
        const MajBills bills = Bills(*game).at(0);
        EXPECT_EQ(AmountOf(bills, N), c.amount);
        EXPECT_EQ(AmountOf(bills, E), -c.amount);
    }
}

}  // namespace
}  // namespace scmj::rules
