/*
 * Checks the bot's choices on small hand-made seat views, then plays whole games to show that a
 * view built inside the engine and one read from a snapshot lead to the same choice. A view holds
 * counts per tile kind and a list of offered options, and the policy answers with an index into
 * that list. Tests therefore control a decision by the counts they fill in and the options they
 * append.
 */
#include "rules/BotPolicy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "HandNotation.h"
#include "model/hand/StrongPlayer.h"
#include "rules/detail/GameState.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules {
namespace {

using testing::Tile;
using testing::Tiles;

// A view of a seat holding `hand` (dots lacking unless told) and offered one discard per tile.
SeatView DiscardView(const std::string& hand, int32_t lacking = 2) {
    SeatView view;
    view.lackingSet = lacking;
    for (int32_t id : Tiles(hand)) {
        // Hand and visible both grow, because a seat's own tiles are in its sight as well.
        ++view.hand[static_cast<std::size_t>(detail::KindOf(id))];
        ++view.visible[static_cast<std::size_t>(detail::KindOf(id))];
        SeatOption option;
        option.op = MajOperation::Discard;
        option.count = 1;
        option.ids[0] = id;
        view.options.push_back(option);
    }
    return view;
}

// Turns the chosen index back into a tile id; the view must offer at least one option.
int32_t ChosenId(const SeatView& view) {
    const int32_t index = BotPolicy::ChooseIndex(view);
    EXPECT_GE(index, 0);
    return view.options[static_cast<std::size_t>(index)].ids[0];
}

TEST(BotPolicy, DiscardsTheTileThatLeavesItClosestToReady) {
    // The lone 9t is the only tile that keeps the hand one step from ready.
    EXPECT_EQ(ChosenId(DiscardView("123w456w789w23t55t9t")), Tile("9t"));
    // Two isolated tiles: the one whose copies are all in sight goes first.
    SeatView view = DiscardView("123w456w789w23t5t9w1t");
    // With 123t complete, 5t and 9w are left over. Four copies of 9w in sight mean that none is
    // left to draw, while 5t can still be paired.
    view.visible[static_cast<std::size_t>(detail::KindOf(Tile("9w")))] = 4;
    EXPECT_EQ(ChosenId(view), Tile("9w"));
}

TEST(BotPolicy, TakesEveryWinItIsOffered) {
    SeatView view = DiscardView("123w456w789w123t55t");
    SeatOption win;
    win.op = MajOperation::SelfDrawn;
    win.count = 1;
    win.ids[0] = Tile("5t");
    // Appended after all the discards, so the win is expected at the last index and not merely
    // found first.
    view.options.push_back(win);
    EXPECT_EQ(BotPolicy::ChooseIndex(view), static_cast<int32_t>(view.options.size()) - 1);
}

TEST(BotPolicy, PongsOnlyWhenThePongBringsItCloser) {
    // Offers a pong of the tile beside a pass and returns the operation chosen. Only the hand is
    // counted here; visible stays at zero.
    const auto claim = [](const std::string& hand, const char* tile) {
        SeatView view;
        view.lackingSet = 2;
        for (int32_t id : Tiles(hand)) ++view.hand[static_cast<std::size_t>(detail::KindOf(id))];
        SeatOption pong;
        pong.op = MajOperation::Pong;
        pong.count = 3;
        pong.ids = {Tile(tile), Tile(tile), Tile(tile), 0};
        SeatOption pass;
        pass.op = MajOperation::Pass;
        view.options = {pong, pass};
        return view.options[static_cast<std::size_t>(BotPolicy::ChooseIndex(view))].op;
    };
    EXPECT_EQ(claim("11w55w99w3t7t147t25t", "5w"), MajOperation::Pong);
    // A pair that is already the hand's pair in a ready hand stays where it is.
    EXPECT_EQ(claim("123w456w789w23t55t", "5t"), MajOperation::Pass);
}

TEST(BotPolicy, NamesItsShortestSuitLackingAndGivesThreeOfItAway) {
    SeatView view;
    // Seven characters, five bamboos and two dots, so dots is the shortest suit.
    for (int32_t id : Tiles("1234567w12345t9b8b")) ++view.hand[static_cast<std::size_t>(detail::KindOf(id))];
    for (int32_t set = 0; set < 3; ++set) {
        SeatOption option;
        option.op = MajOperation::Lacking;
        option.count = 1;
        // Ids step by 16 from suit to suit, giving 1, 17 and 33. The options stand in suit order,
        // so the index of the choice is also the suit.
        option.ids[0] = set * 16 + 1;
        view.options.push_back(option);
    }
    EXPECT_EQ(BotPolicy::ChooseIndex(view), 2);

    std::array<uint8_t, 27> hand{};
    // Here the two dots are too few to give three tiles of one suit, so the choice falls on the
    // three bamboos rather than on the seven characters.
    for (int32_t id : Tiles("1234567w159t2b9b")) ++hand[static_cast<std::size_t>(detail::KindOf(id))];
    const auto kinds = BotPolicy::ExchangeKinds(hand);
    for (int32_t kind : kinds) EXPECT_EQ(detail::SetOfKind(kind), 1) << kind;
}

// An opponent's melds as (kind, kong) pairs in kind order.
std::vector<std::pair<int32_t, bool>> MeldsOf(const SeatView::Opponent& opponent) {
    std::vector<std::pair<int32_t, bool>> melds;
    for (int32_t m = 0; m < opponent.meldCount; ++m)
        melds.emplace_back(opponent.meldKinds[static_cast<std::size_t>(m)], opponent.meldKongs[static_cast<std::size_t>(m)]);
    std::sort(melds.begin(), melds.end());
    return melds;
}

// The bot hosting a seat inside the engine sees exactly what that seat's snapshot shows, and decides
// the same way as a bot reading the snapshot.
TEST(BotPolicy, HostingInTheEngineDecidesAsTheSnapshotDoes) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SeasonRules rules;
        // Even seeds allow open hands. At those, a seat shows when seed plus seat is divisible by
        // three, so seed 2 has seat 1 do it.
        rules.showHand = seed % 2 == 0;
        detail::GameState game(rules, seed, MajTablePosition::North, {1000, 1000, 1000, 1000});
        while (game.stage != detail::Stage::Over) {
            const auto pending = game.Pending();
            ASSERT_FALSE(pending.empty());
            // Table positions count from one, seats from zero.
            const int32_t seat = static_cast<int32_t>(pending.front().seat) - 1;
            // A charging decision is given up without asking the bot, and the loop goes on with
            // whatever is pending next.
            if (pending.front().kind == DecisionKind::Charging) {
                game.GiveUp(seat);
                continue;
            }
            SeatView hosted;
            game.BuildView(seat, hosted);
            const MajGame snapshot = game.Snapshot(pending.front().seat, true);
            const SeatView seen = SeatView::FromSnapshot(snapshot);
            // The fields are compared before the choices, so a mismatch points at the count that
            // differs and not just at a different move.
            ASSERT_EQ(hosted.hand, seen.hand);
            ASSERT_EQ(hosted.visible, seen.visible);
            ASSERT_EQ(hosted.meldCount, seen.meldCount);
            ASSERT_EQ(hosted.lackingSet, seen.lackingSet);
            ASSERT_EQ(hosted.wallCount, seen.wallCount);
            for (std::size_t k = 0; k < 3; ++k) {
                const SeatView::Opponent &engine = hosted.opponents[k], &table = seen.opponents[k];
                ASSERT_EQ(engine.seat, table.seat);
                ASSERT_EQ(engine.playing, table.playing);
                ASSERT_EQ(engine.lackingSet, table.lackingSet);
                ASSERT_EQ(MeldsOf(engine), MeldsOf(table));
                ASSERT_EQ(engine.shown, table.shown);
                ASSERT_EQ(engine.hand, table.hand);
            }
            ASSERT_EQ(StrongPlayer::ChooseIndex(hosted), StrongPlayer::ChooseIndex(seen));
            const int32_t index = BotPolicy::ChooseIndex(hosted);
            // Choose reads the snapshot by itself, and its answer must be the very option that the
            // index from the engine's view picks.
            const auto chosen = BotPolicy::Choose(snapshot);
            ASSERT_TRUE(chosen);
            ASSERT_EQ(*chosen, (*snapshot.options)[static_cast<std::size_t>(index)]);
            // Some seats lay their hands open, whose tiles the others then see.
            ASSERT_TRUE(game.Submit(seat, *chosen, rules.showHand && (seed + seat) % 3 == 0).accepted);
        }
    }
}

TEST(BotPolicy, ChoosesNothingWhenNothingIsOffered) {
    // Without options there is no index to return, so one form answers with nothing and the other
    // with -1.
    EXPECT_EQ(BotPolicy::Choose(MajGame{}), std::nullopt);
    EXPECT_EQ(BotPolicy::ChooseIndex(SeatView{}), -1);
}

}  // namespace
}  // namespace scmj::rules
