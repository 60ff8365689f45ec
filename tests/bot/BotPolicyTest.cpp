// What the playing bot chooses from a snapshot, and which season it can afford.
#include <gtest/gtest.h>

#include "bot/BotDriver.h"
#include "bot/BotPolicy.h"
#include "model/MJSeatState.h"

namespace scmj {
namespace {

// A tile id is the suit's base plus the rank, so T + 5 is 0x15.
constexpr int32_t W = 0x00, T = 0x10, B = 0x20;  // characters, bamboo, dots

// A snapshot of the East player's hand (tile ids, indices from 0) and the options offered.
struct Snapshot {
    MajGame game;
    explicit Snapshot(std::vector<int32_t> hand, MJSeatState::Lack lack = MJSeatState::Lack::None) {
        game.playerPosition = MajTablePosition::East;
        game.tableData.emplace();
        game.tableData->majBlocks.emplace();
        // A tile's index equals its position in the hand, so Tile(3) and an expected Discard(3)
        // mean the same block.
        for (int32_t i = 0; i < static_cast<int32_t>(hand.size()); ++i) {
            MajBlock block;
            block.index = i;
            block.id = hand[i];
            block.owner = MajTablePosition::East;
            block.state = MajState::Hand;
            game.tableData->majBlocks->push_back(block);
        }
        MJSeatState seat;
        seat.seat = MajTablePosition::East;
        seat.lacking = lack;
        game.tableData->seats = std::vector<MJSeatState>{seat};
        game.options.emplace();
    }
    const MajBlock& Tile(int32_t index) const { return game.tableData->majBlocks->at(index); }
    // Returning the snapshot itself lets a case chain its offers in one expression; the Case then
    // copies the result before the temporary ends.
    Snapshot& Offer(MajOperation op, std::vector<MajBlock> blocks = {}) {
        MajOption option;
        option.op = op;
        option.blocks = std::move(blocks);
        game.options->push_back(option);
        return *this;
    }
    // Every hand tile offered as a discard, as the server does on the player's turn.
    Snapshot& OfferDiscards() {
        // Offer appends to the options and leaves majBlocks alone, so the loop's iterators stay
        // valid.
        for (const auto& tile : *game.tableData->majBlocks) Offer(MajOperation::Discard, {tile});
        return *this;
    }
};

// Index 90 lies beyond every hand built here, so a claimed tile cannot be mistaken for one in the
// hand. The Lacking options use it too, one tile for each suit.
MajBlock Claimed(int32_t id) {
    MajBlock tile;
    tile.index = 90;
    tile.id = id;
    tile.owner = MajTablePosition::South;
    tile.state = MajState::Discard;
    return tile;
}

BotMove Press(const char* name) { return {BotMove::Kind::Press, name, {}}; }
BotMove Discard(int32_t index) { return {BotMove::Kind::Discard, "", {index}}; }

TEST(BotPolicyTest, ChoosesByTheOrderOfWhatIsWorthMost) {
    using Lack = MJSeatState::Lack;
    struct Case {
        const char* name;
        Snapshot snapshot;
        BotMove expected;
    };
    // Four characters, five bamboo and no dots: with Lack::Dot the hand holds nothing of the
    // lacking suit, while Lack::Bamboo turns an offered T + 5 into a tile of that suit.
    const std::vector<int32_t> twoSuits = {W + 1, W + 1, W + 2, W + 3, T + 5, T + 5, T + 7, T + 8, T + 9};
    // The hands are built so that one rule decides. For the lacking suit, two characters stand
    // against three bamboo and four dots, so lack_wan is expected. In the first discard case the
    // dots sit at indices 3 and 4, and index 3 must go although the lone W + 9 at index 2 has no
    // neighbour either. In the second no dots are held: W + 1 to W + 3 form a run and T + 5 a
    // pair, which leaves W + 9 at index 3. The default BotMove in the last case means that nothing
    // is pressed.
    std::vector<Case> cases = {
        {"a win over a pong", Snapshot(twoSuits, Lack::Dot).Offer(MajOperation::Pong, {Claimed(W + 1)})
                                  .Offer(MajOperation::Win, {Claimed(W + 1)}).Offer(MajOperation::Pass),
         Press("win")},
        {"a self-drawn win over a discard", Snapshot(twoSuits, Lack::Dot).OfferDiscards().Offer(MajOperation::SelfDrawn),
         Press("win_self")},
        {"the suit held least is declared lacking",
         Snapshot({W + 1, W + 2, T + 3, T + 4, T + 5, B + 6, B + 7, B + 8, B + 9})
             .Offer(MajOperation::Lacking, {Claimed(W + 1)}).Offer(MajOperation::Lacking, {Claimed(T + 1)})
             .Offer(MajOperation::Lacking, {Claimed(B + 1)}),
         Press("lack_wan")},
        {"a kong is taken", Snapshot(twoSuits, Lack::Dot).Offer(MajOperation::Kong, {Claimed(T + 5)})
                                .Offer(MajOperation::Pass),
         Press("kong")},
        {"a pong of a kept suit is taken", Snapshot(twoSuits, Lack::Dot).Offer(MajOperation::Pong, {Claimed(T + 5)})
                                               .Offer(MajOperation::Pass),
         Press("pong")},
        {"a pong of the lacking suit is passed", Snapshot(twoSuits, Lack::Bamboo).Offer(MajOperation::Pong, {Claimed(T + 5)})
                                                     .Offer(MajOperation::Pass),
         Press("pass")},
        {"the lacking suit is discarded first", Snapshot({W + 1, W + 1, W + 9, B + 4, B + 4}, Lack::Dot).OfferDiscards(),
         Discard(3)},
        {"then the tile with no pair and no neighbour", Snapshot({W + 1, W + 2, W + 3, W + 9, T + 5, T + 5}, Lack::Dot)
                                                            .OfferDiscards(),
         Discard(3)},
        {"a lone draw waits for the interface", Snapshot(twoSuits, Lack::Dot).Offer(MajOperation::Draw), BotMove{}},
    };
    for (const auto& c : cases) EXPECT_EQ(BotPolicy::Choose(c.snapshot.game), c.expected) << c.name;
}

TEST(BotPolicyTest, AnExchangeTouchesTheRecommendedThreeTiles) {
    Snapshot snapshot({W + 1, W + 5, W + 9, T + 2, T + 3, T + 4, B + 1, B + 1, B + 2});
    // The options are built from the snapshot's own tiles, which needs a named object here instead
    // of a chained temporary. Each option is three tiles of one suit, and the first one's indices
    // 0, 1 and 2 are expected back.
    snapshot.Offer(MajOperation::Exchange, {snapshot.Tile(0), snapshot.Tile(1), snapshot.Tile(2)})
        .Offer(MajOperation::Exchange, {snapshot.Tile(3), snapshot.Tile(4), snapshot.Tile(5)});
    const BotMove move = BotPolicy::Choose(snapshot.game);
    EXPECT_EQ(move.kind, BotMove::Kind::Exchange);
    EXPECT_EQ(move.tiles, (std::vector<int32_t>{0, 1, 2}));
}

TEST(BotDriverTest, TheSeasonChosenIsTheLowestStakedOneWhoseRangeHoldsTheBalanceOfItsCurrency) {
    auto season = [](int64_t low, int64_t high, int32_t prop) {
        SeasonModel model;
        model.balanceMin = low;
        model.balanceMax = high;
        model.propType = prop;
        return model;
    };
    // The first three seasons are checked against beans (type 2) and the last against diamonds
    // (type 1). A maximum of 0 means no upper limit. The result is an index into this list.
    const std::vector<SeasonModel> seasons = {season(1000, 100000, 2), season(4000, 400000, 2), season(10000, 0, 2),
                                              season(10, 0, 1)};
    ExchangeData balances;
    balances.beans = "500000";
    balances.diamonds = "5";
    // 500000 beans exceed the maxima of the first two seasons, so the open-ended third remains.
    // The 5 diamonds are below the last season's minimum of 10.
    EXPECT_EQ(BotDriver::AffordableSeason(seasons, balances), 2);
    balances.beans = "50000";
    // All three bean seasons hold 50000, so the one with the lowest minimum wins.
    EXPECT_EQ(BotDriver::AffordableSeason(seasons, balances), 0);
    balances.beans = "2000";
    EXPECT_EQ(BotDriver::AffordableSeason(seasons, balances), 0);
    balances.beans = "500";
    // 500 beans are below every bean minimum and 5 diamonds still too few, so there is no index at
    // all.
    EXPECT_EQ(BotDriver::AffordableSeason(seasons, balances), std::nullopt);
    balances.diamonds = "100";
    EXPECT_EQ(BotDriver::AffordableSeason(seasons, balances), 3);
}

}  // namespace
}  // namespace scmj
