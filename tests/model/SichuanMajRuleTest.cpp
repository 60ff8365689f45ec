/*
 * Checks how a table is built and dealt: the list of 108 tile ids, the dice, the dealer derived
 * from the previous table, and the split of tiles between wall and seats. A new table takes the
 * one before it as input, and dealing then changes a finished table in place. Random results are
 * tested either with seeded generators or by what holds for every outcome, such as four tiles per
 * id.
 */
#include <gtest/gtest.h>

#include <map>

#include "model/MajError.h"
#include "model/ShuffleExtensions.h"
#include "model/SichuanMajRule.h"

using namespace scmj;

namespace {

std::map<int32_t, int> CountIds(const std::vector<int32_t>& ids) {
    std::map<int32_t, int> counts;
    for (int32_t id : ids) ++counts[id];
    return counts;
}

}  // namespace

TEST(SichuanMajRule, AllIdsHoldEverySuitIdFourTimesInBuildOrder) {
    const SichuanMajRule rule;
    ASSERT_EQ(rule.AllMajBlockId.size(), 108u);
    // The list goes by number first and by suit within it, with four copies in a row: 33, 17 and 1
    // are the three ones, and 34 starts the twos.
    const std::vector<int32_t> head(rule.AllMajBlockId.begin(), rule.AllMajBlockId.begin() + 13);
    EXPECT_EQ(head, (std::vector<int32_t>{33, 33, 33, 33, 17, 17, 17, 17, 1, 1, 1, 1, 34}));
    const auto counts = CountIds(rule.AllMajBlockId);
    EXPECT_EQ(counts.size(), 27u);
    for (const auto& [id, count] : counts) {
        EXPECT_EQ(count, 4) << id;
        EXPECT_LT(id, 0x30) << id;
    }
}

TEST(SichuanMajRule, NewTablesHoldTheWholeSetInIndexOrderWithFairDice) {
    SichuanMajRule rule;
    std::optional<MajTableData> previous;
    // Without a previous table East deals. Each later table moves the dealer one seat on, so the
    // fifth comes back to East.
    const MajTablePosition dealers[] = {MajTablePosition::East, MajTablePosition::South, MajTablePosition::West,
                                        MajTablePosition::North, MajTablePosition::East};
    for (MajTablePosition expectedDealer : dealers) {
        MajTableData table = rule.NewMajTable(previous);
        EXPECT_EQ(table.dealerPosition, expectedDealer);
        EXPECT_GE(table.dice1, 1);
        EXPECT_LE(table.dice1, 6);
        EXPECT_GE(table.dice2, 1);
        EXPECT_LE(table.dice2, 6);
        EXPECT_FALSE(table.ghosts);
        EXPECT_FALSE(table.seats);
        ASSERT_TRUE(table.majBlocks);
        ASSERT_EQ(table.majBlocks->size(), 108u);
        std::vector<int32_t> ids;
        for (std::size_t i = 0; i < table.majBlocks->size(); ++i) {
            const MajBlock& block = (*table.majBlocks)[i];
            EXPECT_EQ(block.index, static_cast<int32_t>(i));
            EXPECT_EQ(block.owner, MajTablePosition::Center);
            EXPECT_EQ(block.state, MajState::Init);
            ids.push_back(block.id);
        }
        for (const auto& [id, count] : CountIds(ids)) EXPECT_EQ(count, 4) << id;
        previous = table;
    }
    // No seat is set as dealer here, so there is no next one to derive and the call throws instead
    // of picking a seat.
    MajTableData centerDealt;
    EXPECT_THROW(rule.NewMajTable(centerDealt), MajError);
}

TEST(SichuanMajRule, SeededGeneratorGivesTheSameTable) {
    SichuanMajRule rule;
    // Two generators with one seed are needed, because a call advances the generator it is given.
    std::mt19937_64 first(42), second(42);
    EXPECT_EQ(rule.CreateInitalMajTable(MajTablePosition::East, first),
              rule.CreateInitalMajTable(MajTablePosition::East, second));
}

TEST(SichuanMajRule, DealGivesThirteenToThreeSeatsAndFourteenToNorth) {
    SichuanMajRule rule;
    MajTableData table = rule.CreateInitalMajTable(MajTablePosition::South);
    SichuanMajRule::Deal(table);
    const auto& blocks = *table.majBlocks;
    ASSERT_EQ(blocks.size(), 108u);
    std::map<MajTablePosition, int> held;
    // The deal takes 3 * 13 + 14 = 53 tiles and leaves 55 in the wall. Place 0 holds index 53,
    // place 54 holds 107, and place 55 starts again at index 0.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const MajBlock& block = blocks[i];
        ++held[block.owner];
        // The wall (53-107) comes first, then the dealt tiles, each part in index order.
        EXPECT_EQ(block.index, i < 55 ? static_cast<int32_t>(53 + i) : static_cast<int32_t>(i - 55));
        EXPECT_EQ(block.state, block.owner == MajTablePosition::Center ? MajState::Init : MajState::Hand);
        // Dealing sets owner and state without copying the old values into lastOwner or lastState.
        EXPECT_EQ(block.lastOwner, MajTablePosition::Center);
        EXPECT_EQ(block.lastState, MajState::Init);
    }
    EXPECT_EQ(held[MajTablePosition::Center], 55);
    EXPECT_EQ(held[MajTablePosition::East], 13);
    EXPECT_EQ(held[MajTablePosition::South], 13);
    EXPECT_EQ(held[MajTablePosition::West], 13);
    EXPECT_EQ(held[MajTablePosition::North], 14);
}

TEST(ShuffleExtensions, EveryPermutationOfThreeIsReached) {
    std::mt19937_64 generator(7);
    std::map<std::vector<int>, int> seen;
    for (int round = 0; round < 6000; ++round) {
        // Each round starts from the same order, so the counts measure single shuffles and not a
        // chain of them.
        std::vector<int> list{1, 2, 3};
        ShuffleExtensions::Shuffle(list, generator);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    // 6000 rounds over 6 orders give 1000 each on average, with a standard deviation of about 29,
    // so 150 allows for about five of them.
    for (const auto& [permutation, count] : seen) EXPECT_NEAR(count, 1000, 150);
}
