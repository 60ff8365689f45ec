/*
 * Pins how a tile compares and hashes, and the exact text that tiles, options and the game records
 * print. The tests build records field by field in memory and compare whole strings, so a change
 * to the order, name or spelling of a printed field shows up as a failure. One shared sample tile
 * feeds both the equality checks and the nested text checks, where the expected strings embed the
 * tile's own text.
 */
#include <gtest/gtest.h>

#include "model/MajGame.h"

using namespace scmj;

namespace {

MajBlock DotsThreeInHand() {
    MajBlock block;
    block.index = 5;
    block.id = 0x23;
    block.lastOwner = block.owner = MajTablePosition::East;
    block.state = MajState::Hand;
    block.turn = 3;
    return block;
}

}  // namespace

TEST(MajBlock, EqualityIgnoresLastStateAndHashLeavesOutMirror) {
    const MajBlock a = DotsThreeInHand();
    MajBlock lastStateOnly = a;
    lastStateOnly.lastState = MajState::Discard;
    EXPECT_EQ(a, lastStateOnly);
    EXPECT_EQ(a.Hash(), lastStateOnly.Hash());

    // mirror counts for equality but not for the hash, so a hashed lookup must still compare with
    // == to tell a tile from its mirrored copy.
    MajBlock mirrorOnly = a;
    mirrorOnly.mirror = true;
    EXPECT_NE(a, mirrorOnly);
    EXPECT_EQ(a.Hash(), mirrorOnly.Hash());

    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_TRUE(a.Equals(&lastStateOnly));

    // Each lambda changes one field of a fresh copy, so a field dropped from the comparison fails
    // by itself. Hashes are not compared here, because unequal tiles may share one.
    for (auto change : std::initializer_list<void (*)(MajBlock&)>{
             [](MajBlock& b) { b.index = 6; }, [](MajBlock& b) { b.id = 0x24; },
             [](MajBlock& b) { b.lastOwner = MajTablePosition::South; },
             [](MajBlock& b) { b.owner = MajTablePosition::South; },
             [](MajBlock& b) { b.state = MajState::Discard; }, [](MajBlock& b) { b.turn = 4; }}) {
        MajBlock changed = a;
        change(changed);
        EXPECT_NE(a, changed);
    }
}

TEST(MajBlock, TextForms) {
    const MajBlock block = DotsThreeInHand();
    EXPECT_EQ(block.ToString(),
              "MajBlock(筒3, index=5, lastOwner=East, owner=East, state=Hand, turn=3, mirror=False)");
    EXPECT_EQ(block.ToSimpleString(), "(5)筒3");

    MajOption option;
    option.op = MajOperation::Pong;
    EXPECT_EQ(option.ToString(), "MajOption(op=Pong, blocks=null)");
    option.blocks = std::vector<MajBlock>{block, block};
    EXPECT_EQ(option.ToString(), "MajOption(op=Pong, blocks=['" + block.ToString() + "', '" + block.ToString() + "'])");
    // 77 has no name to print, so the number itself appears. The emptied vector prints [], while
    // the unset one above printed null.
    option.op = static_cast<MajOperation>(77);
    option.blocks->clear();
    EXPECT_EQ(option.ToString(), "MajOption(op=77, blocks=[])");
}

TEST(MajGameText, PrintsNestedRecordsAndAbsences) {
    MJSeatState seat;
    seat.seat = MajTablePosition::West;
    seat.state = MJSeatState::State::Ting;
    seat.lacking = MJSeatState::Lack::Dot;
    seat.blockVisible = true;
    EXPECT_EQ(seat.ToString(), "MJSeatState(seat=West, state=Ting, lacking=Dot, action=Playing, blockVisible=True)");

    MajTableData table;
    table.dice1 = 2;
    table.dice2 = 6;
    // Ids print in decimal: 0x21 becomes 33 and 0x11 becomes 17.
    table.ghosts = std::vector<int32_t>{0x21, 0x11};
    table.dealerPosition = MajTablePosition::South;
    table.majBlocks = std::vector<MajBlock>{DotsThreeInHand()};
    EXPECT_EQ(table.ToString(), "MajTableData(dice=[2,6], ghosts=[33,17], dealerPosition=South, majBlocks=['" +
                                    DotsThreeInHand().ToString() + "'])");

    Trade trade;
    trade.pType = Trade::PropType::Bean;
    MajBills bills;
    bills.bills = std::vector<MajBill>{{MajTablePosition::East, -4}, {MajTablePosition::North, 4}};
    bills.combines = std::vector<std::string>{"清一色", "根"};
    trade.bills = std::vector<MajBills>{bills};
    // 24 digits would not fit a 64-bit integer; held as a string, the balance prints digit for
    // digit.
    trade.balances = std::vector<MajSeatBalance>{{MajTablePosition::East, "123456789012345678901234"}};
    EXPECT_EQ(trade.ToString(),
              "Trade(pType=Bean, bills=MajBills(bills=MajBill(seat=East, amount=-4),MajBill(seat=North, amount=4), "
              "combines=清一色,根), balances=MajSeatBalance(seat=East, balance=123456789012345678901234))");

    MajEffect effect;
    effect.show = std::vector<std::optional<std::string>>{"dancer1", "hu"};
    EXPECT_EQ(effect.ToString(), "MajEffect(show=dancer1,hu)");

    WinState win;
    win.ting = std::vector<TingBlock>{{0x11, 2, 4}};
    win.winBlockCount = 2;
    win.rate = 4;
    win.amount = "8";
    EXPECT_EQ(win.ToString(), "WinState(ting=TingBlock(id=17, remain=2, pow=4), winBlockCount=2, rate=4, amount=8)");

    MajGame game;
    game.turn = 9;
    game.playerPosition = MajTablePosition::East;
    game.onTurn = MajTablePosition::North;
    EXPECT_EQ(game.ToString(), "MajGame(turn=9, playerPosition=East, onTurn=North, tableData=null, options=null)");
    // The text of a game has no part for these three, so their absence is checked on the fields.
    EXPECT_FALSE(game.trade || game.effect || game.winState);
}
