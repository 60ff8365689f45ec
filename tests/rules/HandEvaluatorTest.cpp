/*
 * Pins down how HandEvaluator scores mahjong hands, lists their waits and counts how far they are
 * from ready. Hands are written as text that Tiles turns into ids, and suits are given by the
 * numbers HandNotation uses: 0 for characters, 1 for bamboo, 2 for dots. Two tables push their
 * rows through one parameterised body each, while rules that need several related hands have tests
 * of their own. The small context builders set just the flags a row is about and leave the rest of
 * WinContext at its defaults.
 */
#include "model/hand/HandEvaluator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "HandNotation.h"

namespace scmj::rules {
namespace {

using testing::Tile;
using testing::Tiles;

// One row of the fan table. The concealed text leaves out the laid melds: with two pongs laid,
// "444w555t66t" gives the other 8 of the 14 tiles. A row with win false ends after the two win
// checks, so its fan, pattern and roots are placeholders that are not compared.
struct FanCase {
    const char* name;
    const char* concealed;
    std::vector<Meld> melds;
    int32_t lacking;
    WinContext context;
    bool win;
    int32_t fan;
    const char* pattern;
    // Counts fours of one tile, a laid kong included, but not the four that already makes a seven
    // pairs hand a dragon.
    int32_t roots;
    // An extra the combination names must list, when given.
    const char* extra = nullptr;
};

// Cases print by name in test listings and failures.
void PrintTo(const FanCase& c, std::ostream* out) { *out << c.name << " " << c.concealed; }

// GoogleTest builds the test's name from this text, so row names must be unique and hold no spaces
// or punctuation.
std::string CaseName(const ::testing::TestParamInfo<FanCase>& info) { return info.param.name; }

// One tile text stands for the whole meld; the second field alone tells a kong from a pong here.
Meld Pong(const char* tile) { return Meld{Tile(tile), false, false}; }
Meld Kong(const char* tile) { return Meld{Tile(tile), true, false}; }

// Flags not listed here keep their WinContext defaults, and the rows count on that: a self-drawn
// plain win is expected at 1 + 1 = 2 fan because selfDrawAddsFan is left alone.
WinContext Context(bool selfDrawn, bool kongFlower = false, bool afterKongDiscard = false, bool robbedKong = false) {
    WinContext context;
    context.selfDrawn = selfDrawn;
    context.kongFlower = kongFlower;
    context.afterKongDiscard = afterKongDiscard;
    context.robbedKong = robbedKong;
    return context;
}

WinContext SelfDrawn() { return Context(true); }

// The conditional yields the field itself, not a copy, so the assignment lands in the context.
// Just one of the two flags gets set, and the win counts as self-drawn in both cases.
WinContext Heavenly(bool heavenly) {
    WinContext context = Context(true);
    (heavenly ? context.heavenly : context.earthly) = true;
    return context;
}

// The same flag gives a different extra by how the tile came: 海底捞月 on a draw, 1 + 1 + 1 = 3 fan
// with 自摸, and 海底炮 on a discard, 1 + 1 = 2.
WinContext LastTile(bool selfDrawn) {
    WinContext context = Context(selfDrawn);
    context.lastTile = true;
    return context;
}

WinContext NoGoldenSingle() {
    WinContext context;
    context.goldenSingleWait = false;
    return context;
}

class FanTable : public ::testing::TestWithParam<FanCase> {};

TEST_P(FanTable, ScoresTheLargestPatternPlusItsExtras) {
    const FanCase& c = GetParam();
    // The empty last field means no tile is a ghost; ghosts have their own tests below.
    HandInput hand{Tiles(c.concealed), c.melds, c.lacking, {}};
    const FanResult result = HandEvaluator::Evaluate(hand, c.context);
    EXPECT_EQ(result.win, c.win);
    // IsWin has to agree with Evaluate on every row, since callers may ask either one.
    EXPECT_EQ(HandEvaluator::IsWin(hand), c.win);
    if (!c.win) return;
    EXPECT_EQ(result.fan, c.fan);
    EXPECT_EQ(result.pattern, c.pattern);
    EXPECT_EQ(result.roots, c.roots);
    // This has to stop the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(result.combines.empty());
    EXPECT_EQ(result.combines.front(), c.pattern);
    if (c.extra) {
        EXPECT_NE(std::find(result.combines.begin(), result.combines.end(), c.extra), result.combines.end()) << c.extra;
    }
}

// The fan column is the pattern's worth plus one for each root and extra. In RootInTheHand,
// 11112355t splits into 111t, 123t and 55t; its four 1t are a root, so 1 + 1 = 2.
// SecondFourBesideTheDragon holds four 1w and four 3w: one makes the dragon, the other is the
// root, 5 + 1 = 6. GoldenSingleWait adds 2 for all pongs, 1 for the kong's root and 1 for 金钩钓,
// making 4, and 3 once that extra is off.
INSTANTIATE_TEST_SUITE_P(
    Hands, FanTable,
    ::testing::Values(
        // Shapes that are no win.
        FanCase{"NoWinWithASingleLeft", "123w456w789w12t55t", {}, 2, {}, false, 0, "", 0},
        FanCase{"NoWinHoldingTheLackingSuit", "123w456w789w123t5b5b", {}, 1, {}, false, 0, "", 0},
        FanCase{"NoWinOfOddPairs", "1133557799w1t1t3t", {}, 2, {}, false, 0, "", 0},
        FanCase{"NoWinOfThirteenTiles", "123w456w789w123t5t", {}, 2, {}, false, 0, "", 0},
        // Row by row of the fan table.
        FanCase{"PlainWin", "123w456w789w123t55t", {}, 2, {}, true, 1, "平胡", 0},
        FanCase{"AllPongs", "111w444w777w222t55t", {}, 2, {}, true, 2, "对对胡", 0},
        FanCase{"AllPongsWithLaidPongs", "444w555t66t", {Pong("777w"), Pong("222t")}, 2, {}, true, 2, "对对胡", 0},
        FanCase{"FullFlush", "123w456w789w234w55w", {}, 2, {}, true, 3, "清一色", 0},
        FanCase{"OneOrNineInEverySet", "123w123w11t999t", {Pong("999w")}, 2, {}, true, 3, "带幺九", 0},
        FanCase{"ALaidPongOfFourToSixHasNoOneOrNine", "123w123w11t999t", {Pong("5t")}, 2, {}, true, 1, "平胡", 0},
        FanCase{"SevenPairs", "113355w224466t88t", {}, 2, {}, true, 3, "七对", 0},
        FanCase{"FullFlushAllPongs", "111w333w555w777w99w", {}, 2, {}, true, 4, "清对", 0},
        FanCase{"PongsOfTwoFiveEight", "222w555w888w222t88t", {}, 2, {}, true, 4, "将对", 0},
        FanCase{"PongsOfTwoFiveEightWithLaidPongs", "555w222t88t", {Pong("222w"), Pong("888w")}, 2, {}, true, 4, "将对", 0},
        FanCase{"APongOfThreeIsNoTwoFiveEight", "222w555w888w333t88t", {}, 2, {}, true, 2, "对对胡", 0},
        FanCase{"APairOfThreesIsNoTwoFiveEight", "222w555w888w222t33t", {}, 2, {}, true, 2, "对对胡", 0},
        FanCase{"ALaidPongOfThreeIsNoTwoFiveEight", "555w888w222t88t", {Pong("3w")}, 2, {}, true, 2, "对对胡", 0},
        FanCase{"DragonSevenPairs", "11113355w224466t", {}, 2, {}, true, 5, "龙七对", 0},
        FanCase{"FullFlushSevenPairs", "11335577w224466w", {}, 2, {}, true, 5, "清七对", 0},
        FanCase{"FullFlushOneOrNine", "123w789w789w99w", {Pong("111w")}, 2, {}, true, 7, "清幺九", 2},
        FanCase{"FullFlushDragonSevenPairs", "123w123w789w789w99w", {}, 2, {}, true, 6, "清龙七对", 0},
        FanCase{"FullFlushDragonSevenPairsOfFours", "11113355w224466w", {}, 2, {}, true, 6, "清龙七对", 0},
        // Roots and extras.
        FanCase{"RootInTheHand", "123w456w11112355t", {}, 2, {}, true, 2, "平胡", 1, "根"},
        FanCase{"RootOfAKong", "123w456w55t", {Kong("777w"), Pong("222t")}, 2, {}, true, 2, "平胡", 1, "根"},
        FanCase{"SecondFourBesideTheDragon", "1111333355w22t44t", {}, 2, {}, true, 6, "龙七对", 1, "根"},
        FanCase{"SelfDrawn", "123w456w789w123t55t", {}, 2, SelfDrawn(), true, 2, "平胡", 0, "自摸"},
        FanCase{"KongReplacementTile", "123w456w789w123t55t", {}, 2, Context(true, true), true, 3, "平胡", 0, "杠上花"},
        FanCase{"DiscardAfterAKong", "123w456w789w123t55t", {}, 2, Context(false, false, true), true, 2, "平胡", 0, "杠上炮"},
        FanCase{"RobbingAKong", "123w456w789w123t55t", {}, 2, Context(false, false, false, true), true, 2, "平胡", 0, "抢杠胡"},
        FanCase{"HeavenlyWin", "111w456w789w123t11t", {}, 2, Heavenly(true), true, 6, "天胡", 0},
        FanCase{"EarthlyWin", "123w456w789w123t55t", {}, 2, Heavenly(false), true, 6, "地胡", 0},
        FanCase{"LastTileSelfDrawn", "123w456w789w123t55t", {}, 2, LastTile(true), true, 3, "平胡", 0, "海底捞月"},
        FanCase{"LastDiscard", "123w456w789w123t55t", {}, 2, LastTile(false), true, 2, "平胡", 0, "海底炮"},
        FanCase{"GoldenSingleWait", "55t", {Pong("222w"), Pong("444w"), Pong("777w"), Kong("3t")}, 2, {}, true, 4, "对对胡", 1,
                "金钩钓"},
        FanCase{"GoldenSingleWaitSwitchedOff", "55t", {Pong("222w"), Pong("444w"), Pong("777w"), Kong("3t")}, 2,
                NoGoldenSingle(), true, 3, "对对胡", 1}),
    CaseName);

// With selfDrawAddsFan off the draw is still listed after the pattern, but the fan stays at the 1
// of a plain win.
TEST(HandEvaluator, SelfDrawAsABaseScoreNamesTheDrawButAddsNoFan) {
    WinContext context = SelfDrawn();
    context.selfDrawAddsFan = false;
    const FanResult result = HandEvaluator::Evaluate({Tiles("123w456w789w123t55t"), {}, 2, {}}, context);
    EXPECT_EQ(result.fan, 1);
    EXPECT_EQ(result.combines, (std::vector<std::string>{"平胡", "自摸"}));
}

TEST(HandEvaluator, WaitsListEveryCompletingTileWithItsFan) {
    const auto waits = HandEvaluator::Waits({Tiles("123w456w789w23t55t"), {}, 2, {}});
    ASSERT_EQ(waits.size(), 2u);
    // 23t is completed at either end, and the test relies on the waits coming in ascending tile
    // order.
    EXPECT_EQ(waits[0].id, Tile("1t"));
    EXPECT_EQ(waits[1].id, Tile("4t"));
    EXPECT_EQ(waits[0].fan, 1);

    // A full flush nine-gate waits on every tile of its suit.
    const auto gates = HandEvaluator::Waits({Tiles("1112345678999w"), {}, 2, {}});
    // Each of 1w to 9w completes this hand, and a full flush is worth at least 3 fan whichever way
    // the tiles are split.
    EXPECT_EQ(gates.size(), 9u);
    for (const WaitTile& wait : gates) EXPECT_GE(wait.fan, 3);

    // Seven pairs waiting on its single, and nothing for a hand holding its lacking suit.
    const auto pairs = HandEvaluator::Waits({Tiles("113355w224466t8t"), {}, 2, {}});
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].id, Tile("8t"));
    EXPECT_EQ(pairs[0].fan, 3);
    EXPECT_TRUE(HandEvaluator::Waits({Tiles("123w456w789w23t5b"), {}, 2, {}}).empty());
}

TEST(HandEvaluator, AWaitOnAFourthOwnCopyIsNoWait) {
    // Every 1w is held already: the only wait left is the pair's other tile.
    const auto waits = HandEvaluator::Waits({Tiles("1111w234w567w88t9t"), {}, 2, {}});
    for (const WaitTile& wait : waits) EXPECT_NE(wait.id, Tile("1w"));
}

// A ghost is named by its tile id, so the 5b in these hands are wild even though dots are the
// lacking suit.
TEST(HandEvaluator, GhostsStandForAnyTileOfThePlayingSuits) {
    const std::vector<int32_t> ghosts{Tile("5b")};
    // Two ghosts complete a plain hand; one more pair-up makes it worth all pongs.
    HandInput hand{Tiles("123w456w789w1t5b5b55t"), {}, 2, ghosts};
    hand.lackingSet = 2;
    EXPECT_TRUE(HandEvaluator::IsWin(hand));
    const FanResult result = HandEvaluator::Evaluate(hand);
    EXPECT_TRUE(result.win);
    EXPECT_GE(result.fan, 1);
    // A ghost is not a tile of the lacking suit even when its face is.
    HandInput pongs{Tiles("111w444w777w22t5b55t"), {}, 2, ghosts};
    // Evaluate has to pick the best use of the ghost: as 2t or as 5t it turns 22t55t into a pong
    // and a pair, which makes the hand all pongs.
    const FanResult best = HandEvaluator::Evaluate(pongs);
    EXPECT_EQ(best.pattern, "对对胡");
    EXPECT_FALSE(HandEvaluator::Waits({Tiles("111w444w777w2t5b55t"), {}, 2, ghosts}).empty());
}

// Laid tiles count towards the four copies of a face: three 5t in the pong and one in the hand
// leave none for the ghost to be.
TEST(HandEvaluator, AGhostNeverStandsForAFifthCopyOfAFace) {
    const std::vector<int32_t> ghosts{Tile("5b")};
    // Three 5t laid and one held: the ghost cannot make the pair of 5t.
    EXPECT_FALSE(HandEvaluator::IsWin({Tiles("123w456w789w5t5b"), {Pong("5t")}, 2, ghosts}));
    EXPECT_FALSE(HandEvaluator::Evaluate({Tiles("123w456w789w5t5b"), {Pong("5t")}, 2, ghosts}).win);
    // A ghost pairs with whatever is drawn, so there are waits, but not 5t: drawing it would give
    // exactly the hand refused above.
    EXPECT_TRUE(HandEvaluator::Waits({Tiles("123w456w789w5b"), {Pong("5t")}, 2, ghosts}).size() > 0);
    for (const WaitTile& wait : HandEvaluator::Waits({Tiles("123w456w789w5b"), {Pong("5t")}, 2, ghosts}))
        EXPECT_NE(wait.id, Tile("5t"));
    // The same shape with the fourth copy still unseen is a win.
    EXPECT_TRUE(HandEvaluator::IsWin({Tiles("123w456w789w6t5b"), {Pong("5t")}, 2, ghosts}));
}

// A shanten of -1 is a complete hand, 0 is ready, and each step above is one more useful tile
// needed.
struct ShantenCase {
    const char* name;
    const char* concealed;
    int32_t meldCount;
    int32_t lacking;
    int32_t shanten;
};

class ShantenTable : public ::testing::TestWithParam<ShantenCase> {};

TEST_P(ShantenTable, CountsTilesAwayFromReady) {
    const ShantenCase& c = GetParam();
    // The laid melds are one 9t pong repeated, standing in merely as a number of finished sets.
    // Each takes three tiles off the concealed part: with 3 melds, 13 - 9 = 4 tiles remain, as in
    // "23t55t".
    std::vector<Meld> melds(static_cast<std::size_t>(c.meldCount), Pong("9t"));
    EXPECT_EQ(HandEvaluator::Shanten({Tiles(c.concealed), melds, c.lacking, {}}), c.shanten);
}

void PrintTo(const ShantenCase& c, std::ostream* out) { *out << c.name << " " << c.concealed; }

// SevenPairsReady has six pairs and a lone 8t, so its 0 comes from the seven pairs shape. OneAway
// has three sets, the pair 55t and the loose tiles 2t and 8t, so one fitting tile makes it ready.
INSTANTIATE_TEST_SUITE_P(Hands, ShantenTable,
                         ::testing::Values(ShantenCase{"Win", "123w456w789w123t55t", 0, 2, -1},
                                           ShantenCase{"Ready", "123w456w789w23t55t", 0, 2, 0},
                                           ShantenCase{"OneAway", "123w456w789w2t55t8t", 0, 2, 1},
                                           ShantenCase{"SevenPairsReady", "113355w224466t8t", 0, 2, 0},
                                           ShantenCase{"Scattered", "147w147t1234567b", 0, 2, 6},
                                           ShantenCase{"LackingTileToThrow", "123w456w789w23t5b", 0, 2, 1},
                                           ShantenCase{"ReadyWithThreeMelds", "23t55t", 3, 2, 0}),
                         [](const ::testing::TestParamInfo<ShantenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scmj::rules
