#include "model/hand/StrongPlayer.h"

#include <gtest/gtest.h>

#include "HandNotation.h"
#include "model/hand/detail/TileIndex.h"
#include "rules/BotPolicy.h"

namespace scmj::rules {
namespace {

using testing::Tile;
using testing::Tiles;

std::size_t KindOf(const char* tile) { return static_cast<std::size_t>(detail::KindOf(Tile(tile))); }

// A seat holding `hand` (dots lacking), which sees nothing but its own tiles, early in the wall.
SeatView Holding(const std::string& hand) {
    SeatView view;
    view.lackingSet = 2;
    view.wallCount = 50;
    for (int32_t id : Tiles(hand)) {
        ++view.hand[static_cast<std::size_t>(detail::KindOf(id))];
        ++view.visible[static_cast<std::size_t>(detail::KindOf(id))];
    }
    for (std::size_t k = 0; k < 3; ++k) {
        view.opponents[k].seat = static_cast<MajTablePosition>(k + 2);
        view.opponents[k].playing = true;
        view.opponents[k].lackingSet = 2;
    }
    return view;
}

SeatOption Option(MajOperation op, const std::string& tiles = "") {
    SeatOption option;
    option.op = op;
    for (int32_t id : Tiles(tiles)) option.ids[static_cast<std::size_t>(option.count++)] = id;
    return option;
}

// Offered one discard per distinct tile of the hand.
SeatView Discarding(const std::string& hand) {
    SeatView view = Holding(hand);
    for (std::size_t k = 0; k < 27; ++k)
        if (view.hand[k]) view.options.push_back(Option(MajOperation::Discard, std::to_string(k % 9 + 1) + "wtb"[k / 9]));
    return view;
}

int32_t Chosen(const SeatView& view, int32_t index) {
    EXPECT_GE(index, 0);
    return index < 0 ? -1 : view.options[static_cast<std::size_t>(index)].ids[0];
}

TEST(StrongPlayer, KeepsTheWaitWithMoreLiveTiles) {
    // Every choice but 6t leaves the hand ready: throwing 8t waits on 5t, of which it holds two,
    // 5t on 8t, of which it holds one, and 4t on all four 7t. The simple player throws the tile
    // with the fewest copies out of sight instead.
    const SeatView view = Discarding("123w456w789w55t46t8t");
    EXPECT_EQ(Chosen(view, StrongPlayer::ChooseIndex(view)), Tile("4t"));
    EXPECT_NE(Chosen(view, BotPolicy::ChooseIndex(view)), Tile("4t"));
}

TEST(StrongPlayer, AReadyHandDoesNotKongAwayItsWait) {
    // Waiting on 5t, 7t and 8t; a kong of 6t would leave the single 7t.
    SeatView view = Holding("123w456w789w666t7t");
    view.options = {Option(MajOperation::Kong, "6t6t6t6t"), Option(MajOperation::Pong, "6t6t6t"), Option(MajOperation::Pass)};
    EXPECT_EQ(view.options[static_cast<std::size_t>(StrongPlayer::ChooseIndex(view))].op, MajOperation::Pass);
    EXPECT_EQ(view.options[static_cast<std::size_t>(BotPolicy::ChooseIndex(view))].op, MajOperation::Kong);
    // Far from ready, the same kong is taken.
    SeatView far = Holding("159w258w666t147t9t");
    far.options = {Option(MajOperation::Kong, "6t6t6t6t"), Option(MajOperation::Pass)};
    EXPECT_EQ(far.options[static_cast<std::size_t>(StrongPlayer::ChooseIndex(far))].op, MajOperation::Kong);
}

TEST(StrongPlayer, ThrowsTheTileAReadyLookingOpponentCannotWinOn) {
    // Ready either way: 5w and 5t are alike but for the danger.
    struct Case {
        const char* name;
        bool shown;
        int32_t lacking;  // of the opponent
        const char* safe;
    };
    const Case cases[] = {
        {"a shown hand waits on 5w", true, 2, "5t"},
        {"a hidden hand late in the wall lacks characters", false, 0, "5w"},
        {"a hidden hand late in the wall lacks bamboo", false, 1, "5t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatView view = Discarding("123w789w5w123t789t5t");
        SeatView::Opponent& opponent = view.opponents[0];
        opponent.lackingSet = c.lacking;
        if (c.shown) {
            opponent.shown = true;
            for (int32_t id : Tiles("123t456t789t46w99t")) ++opponent.hand[static_cast<std::size_t>(detail::KindOf(id))];
        } else {
            opponent.meldCount = 3;
            view.wallCount = 8;
        }
        EXPECT_EQ(Chosen(view, StrongPlayer::ChooseIndex(view)), Tile(c.safe));
        EXPECT_EQ(Chosen(view, StrongPlayer::ChooseDiscard(view)), Tile(c.safe));
    }
}

TEST(StrongPlayer, NamesTheLackingSuitThatLeavesItNearestToReady) {
    // Dots are the shortest suit, but lacking bamboo leaves three melds standing.
    SeatView view = Holding("123w456w1359t789b");
    view.lackingSet = -1;
    for (const char* suit : {"1w", "1t", "1b"}) view.options.push_back(Option(MajOperation::Lacking, suit));
    EXPECT_EQ(StrongPlayer::ChooseIndex(view), 1);
    EXPECT_EQ(BotPolicy::ChooseIndex(view), 2);
}

TEST(StrongPlayer, GivesAwayThreeTilesOfOneSuitAndOffersThemAsTheRecommendation) {
    std::array<uint8_t, 27> hand{};
    for (int32_t id : Tiles("123w456w1359t789b")) ++hand[static_cast<std::size_t>(detail::KindOf(id))];
    const auto kinds = StrongPlayer::ExchangeKinds(hand);
    // Three of the scattered bamboo, whose loss costs no meld.
    for (int32_t kind : kinds) EXPECT_EQ(detail::SetOfKind(kind), 1) << kind;
    std::array<uint8_t, 27> none{};
    none[KindOf("1w")] = 2;
    EXPECT_EQ(StrongPlayer::ExchangeKinds(none), (std::array<int32_t, 3>{-1, -1, -1}));
}

}  // namespace
}  // namespace scmj::rules
