#include <gtest/gtest.h>

#include "model/SichuanMajRule.h"
#include "model/SnapshotDifference.h"

using namespace scmj;

namespace {

std::vector<MajBlock> DealtTable() {
    SichuanMajRule rule;
    std::mt19937_64 generator(3);
    MajTableData table = rule.CreateInitalMajTable(MajTablePosition::East, generator);
    SichuanMajRule::Deal(table);
    return *table.majBlocks;
}

}  // namespace

TEST(SnapshotDifference, ListsChangedTilesInNewOrderIgnoringLastState) {
    const std::vector<MajBlock> before = DealtTable();
    std::vector<MajBlock> after = before;
    std::reverse(after.begin(), after.end());
    EXPECT_TRUE(SnapshotDifference(before, after).empty());

    // A discard changes owner state and turn; a lastState-only change is no change.
    after = before;
    after[60].lastState = MajState::Hand;
    after[60].state = MajState::Discard;
    after[60].turn = 1;
    after[3].lastState = MajState::Pong;
    after[100].turn = 1;
    const auto changed = SnapshotDifference(before, after);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].index, after[60].index);
    EXPECT_EQ(changed[1].index, after[100].index);
}

TEST(SnapshotDifference, CountsMirrorsAndRepeatsOnce) {
    const std::vector<MajBlock> before = DealtTable();
    std::vector<MajBlock> after = before;
    MajBlock copy = after[0];
    copy.mirror = true;  // same hash as the real tile, not equal to it
    after.push_back(copy);
    after.push_back(copy);
    const auto changed = SnapshotDifference(before, after);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(changed[0].mirror);
    EXPECT_EQ(SnapshotDifference({}, after).size(), 109u);
}

TEST(SnapshotDifference, HandlesTablesLargerThanItsInlineTable) {
    std::vector<MajBlock> big(600);
    for (int i = 0; i < 600; ++i) big[i].index = i;
    std::vector<MajBlock> moved = big;
    moved[599].turn = 2;
    const auto changed = SnapshotDifference(big, moved);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].index, 599);
}

TEST(SnapshotDifference, RepeatedIndicesInTheSameOrderStillMatchAnyEqualTile) {
    // The real tile and its display copy share an index; listed in the other order they are no change.
    MajBlock real;
    real.index = 3;
    real.id = 0x13;
    MajBlock copy = real;
    copy.mirror = true;
    const std::vector<MajBlock> before{real, copy};
    const std::vector<MajBlock> after{copy, real};
    EXPECT_TRUE(SnapshotDifference(before, after).empty());

    // Same instances in the same order: only the changed tile, and indices beyond the fast range.
    std::vector<MajBlock> wide(3);
    wide[0].index = 0;
    wide[1].index = 5000;
    wide[2].index = 7;
    std::vector<MajBlock> moved = wide;
    moved[1].turn = 4;
    moved[2].lastState = MajState::Hand;
    const auto changed = SnapshotDifference(wide, moved);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].index, 5000);
}
