// The exchange of three tiles at the start of a hand: what each seat is offered, where the tiles go.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "model/hand/StrongPlayer.h"
#include "rules/detail/GameAudit.h"
#include "rules/detail/GameState.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules {
namespace {

using detail::GameState;
// Opening balances in seat order: East, South, West, North.
constexpr std::array<int64_t, 4> kRich{1000, 1000, 1000, 1000};

// A seed whose dice call for an exchange (total not a multiple of four) or for none.
uint64_t SeedWithExchange(bool exchange, uint64_t from = 1) {
    // The search has no upper bound and includes `from` itself, so a caller that wants a further
    // seed must pass the last one plus one.
    for (uint64_t seed = from;; ++seed) {
        // The dice are read from a freshly built game. The tests build their own game from the
        // returned seed and count on it rolling the same dice.
        const GameState game(SeasonRules{}, seed, MajTablePosition::East, kRich);
        // Dice 2 and 3 total 5, which leaves 1, so the seed fits `exchange == true`; dice 1 and 3
        // total 4 and fit `false`.
        if (((game.dice1 + game.dice2) % 4 != 0) == exchange) return seed;
    }
}

// Sorting makes the result independent of the order of the blocks, and using ids instead of
// indices makes two copies of one face equal. The option must carry blocks, as the pointer is not
// checked.
std::vector<int32_t> Faces(const MajOption& option) {
    std::vector<int32_t> faces;
    for (const MajBlock& block : *option.blocks) faces.push_back(block.id);
    std::sort(faces.begin(), faces.end());
    return faces;
}

// Builds the expected choices by brute force from the hand, then compares them as a set with what
// OptionsFor returns.
TEST(Exchange, EverySeatIsOfferedEachThreeTileChoiceOfOneSuitTheRecommendedOneFirst) {
    GameState game(SeasonRules{}, SeedWithExchange(true), MajTablePosition::East, kRich);
    ASSERT_EQ(game.stage, detail::Stage::Exchange);
    for (int32_t seat = 0; seat < 4; ++seat) {
        const auto& hand = game.seats[static_cast<std::size_t>(seat)].hand;
        // Every choice by face, counted from the hand's tiles three at a time.
        std::set<std::vector<int32_t>> expected;
        // With i < j < k each trio of hand positions comes up once: 286 trios for 13 tiles, 364
        // for the dealer's 14.
        for (std::size_t i = 0; i < hand.size(); ++i)
            for (std::size_t j = i + 1; j < hand.size(); ++j)
                for (std::size_t k = j + 1; k < hand.size(); ++k) {
                    std::vector<int32_t> faces{game.tiles[hand[i]].id, game.tiles[hand[j]].id, game.tiles[hand[k]].id};
                    // An id is suit * 16 + number, so the shift leaves the suit: 18 is number 2 of
                    // suit 1.
                    if (faces[0] >> 4 != faces[1] >> 4 || faces[0] >> 4 != faces[2] >> 4) continue;
                    std::sort(faces.begin(), faces.end());
                    // Trios that differ only in which copy of a face they use fall together here,
                    // so the offer may hold them once only.
                    expected.insert(faces);
                }
        const auto options = game.OptionsFor(seat);
        std::set<std::vector<int32_t>> offered;
        for (const MajOption& option : options) {
            ASSERT_EQ(option.op, MajOperation::Exchange);
            ASSERT_EQ(option.blocks->size(), 3u);
            // A face may repeat within an option, but the three blocks must be three different
            // physical tiles.
            std::set<int32_t> indices;
            for (const MajBlock& block : *option.blocks) {
                // MajTablePosition counts from 1 while seats count from 0.
                EXPECT_EQ(block.owner, static_cast<MajTablePosition>(seat + 1));
                indices.insert(block.index);
            }
            EXPECT_EQ(indices.size(), 3u) << option.ToString();
            EXPECT_TRUE(offered.insert(Faces(option)).second) << "offered twice: " << option.ToString();
        }
        // Set equality fails both for a choice that is missing and for one that should not be
        // there.
        EXPECT_EQ(offered, expected);

        // ExchangeKinds works on counts by kind, 0 to 26, so ids go through KindOf on the way in
        // and IdOf on the way back.
        std::array<uint8_t, 27> counts{};
        for (int16_t tile : hand) ++counts[static_cast<std::size_t>(detail::KindOf(game.tiles[tile].id))];
        std::vector<int32_t> recommended;
        for (int32_t kind : StrongPlayer::ExchangeKinds(counts)) recommended.push_back(detail::IdOf(kind));
        std::sort(recommended.begin(), recommended.end());
        // Thirteen tiles in three suits put at least five in one of them, so a first option must
        // exist.
        EXPECT_EQ(Faces(options.front()), recommended);
    }
}

TEST(Exchange, APlayerGivesTheTilesItChoseAndATimedOutSeatTheRecommendedOnes) {
    GameState game(SeasonRules{}, SeedWithExchange(true), MajTablePosition::East, kRich);
    const int32_t step = game.ExchangeStep();
    // The last option stands for a free choice, the first for the recommended one. The assertion
    // on their faces below keeps the test from passing when seat 0 has a single choice.
    const MajOption chosen = game.OptionsFor(0).back();
    const MajOption recommended = game.OptionsFor(1).front();
    ASSERT_NE(Faces(chosen), Faces(game.OptionsFor(0).front()));
    ASSERT_TRUE(game.Submit(0, chosen, false).accepted);
    // The third of these calls is the fourth answer and completes the exchange, so the owners can
    // be checked right after the loop.
    for (int32_t seat = 1; seat < 4; ++seat) ASSERT_TRUE(game.AutoPlay(seat, game.rules.computer).accepted);
    for (const MajBlock& block : *chosen.blocks)
        EXPECT_EQ(game.tiles[static_cast<std::size_t>(block.index)].owner, static_cast<MajTablePosition>(step + 1));
    // The same rule for seat 1 needs the wrap: with step 3 it gives (1 + 3) % 4 + 1 = 1, East.
    for (const MajBlock& block : *recommended.blocks)
        EXPECT_EQ(game.tiles[static_cast<std::size_t>(block.index)].owner, static_cast<MajTablePosition>((1 + step) % 4 + 1));
    EXPECT_EQ(detail::AuditTiles(game), "");
}

// The remainder of the dice total by four picks the step: 5 leaves 1 and moves one seat, 2 leaves
// 2 and moves three, 3 leaves 3 and moves two.
TEST(Exchange, TheDiceChooseTheDirectionAndATotalOfFoursMeansNoExchangeStage) {
    struct Case {
        int32_t dice1, dice2, step;
    };
    // 1 clockwise to the next seat, 2 counter-clockwise, 3 across.
    for (const Case c : {Case{2, 3, 1}, Case{1, 1, 3}, Case{1, 2, 2}}) {
        GameState game(SeasonRules{}, SeedWithExchange(true), MajTablePosition::East, kRich);
        // The seed only brings the game to the exchange stage. Overwriting the dice afterwards
        // works as long as the direction is worked out from them when the tiles move.
        game.dice1 = c.dice1;
        game.dice2 = c.dice2;
        // Tile indices are kept because a face alone could not tell which copy moved.
        std::array<std::vector<int32_t>, 4> given;
        for (int32_t seat = 0; seat < 4; ++seat) {
            const MajOption option = game.OptionsFor(seat).front();
            for (const MajBlock& block : *option.blocks) given[static_cast<std::size_t>(seat)].push_back(block.index);
            // Later seats read their options after earlier ones have answered, so no tile may move
            // before the fourth answer.
            ASSERT_TRUE(game.Submit(seat, option, false).accepted);
        }
        EXPECT_EQ(game.stage, detail::Stage::Lacking);
        for (int32_t seat = 0; seat < 4; ++seat) {
            for (int32_t index : given[static_cast<std::size_t>(seat)]) {
                const MajBlock& block = game.tiles[static_cast<std::size_t>(index)];
                EXPECT_EQ(block.owner, static_cast<MajTablePosition>((seat + c.step) % 4 + 1)) << c.dice1 + c.dice2;
                EXPECT_EQ(block.lastOwner, static_cast<MajTablePosition>(seat + 1));
                EXPECT_EQ(block.state, MajState::Hand);
            }
            // One option for each suit that can be declared lacking.
            EXPECT_EQ(game.OptionsFor(seat).size(), 3u);
        }
    }
    const GameState none(SeasonRules{}, SeedWithExchange(false), MajTablePosition::East, kRich);
    EXPECT_EQ(none.stage, detail::Stage::Lacking);
    for (int32_t seat = 0; seat < 4; ++seat) EXPECT_EQ(none.OptionsFor(seat).front().op, MajOperation::Lacking);
}

TEST(Exchange, HandsOfManyGhostsGiveAwayThreeRealTilesEach) {
    SeasonRules rules;
    // Numbers 1 to 6 of each suit become ghosts, which leaves only 7, 8 and 9 as plain tiles: 36
    // of 108.
    for (int32_t set = 0; set < 3; ++set)
        for (int32_t number = 1; number <= 6; ++number) rules.ghosts.push_back(set * 16 + number);
    int32_t short_hands = 0;
    // Goes on until three hands had no suit with three plain tiles; one game may supply several.
    // The seed is searched under default rules, so the dice must not depend on the ghosts.
    for (uint64_t seed = SeedWithExchange(true); short_hands < 3; seed = SeedWithExchange(true, seed + 1)) {
        GameState game(rules, seed, MajTablePosition::East, kRich);
        for (int32_t seat = 0; seat < 4; ++seat) {
            std::array<int32_t, 3> plain{};
            for (int16_t tile : game.seats[static_cast<std::size_t>(seat)].hand) {
                const int32_t id = game.tiles[tile].id;
                if (std::find(rules.ghosts.begin(), rules.ghosts.end(), id) == rules.ghosts.end()) ++plain[static_cast<std::size_t>(id >> 4)];
            }
            if (*std::max_element(plain.begin(), plain.end()) < 3) ++short_hands;
        }
        for (int32_t seat = 0; seat < 4; ++seat) ASSERT_TRUE(game.AutoPlay(seat, game.rules.computer).accepted);
        ASSERT_EQ(detail::AuditTiles(game), "") << "seed " << seed;
        // Three tiles out and three in leave the sizes as dealt, with the extra tile at the
        // dealer, East.
        for (int32_t seat = 0; seat < 4; ++seat)
            EXPECT_EQ(game.seats[static_cast<std::size_t>(seat)].hand.size(), seat == 0 ? 14u : 13u) << "seed " << seed;
    }
}

}  // namespace
}  // namespace scmj::rules
