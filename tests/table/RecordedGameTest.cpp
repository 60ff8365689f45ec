// Bot games of the reference rules, recorded as the server records them, replayed snapshot by
// snapshot through the whole game scene with its real parts; the table invariant, and in the
// twenty games the table as drawn too, are checked whenever the table is still.
#include "support/RecordedGame.h"
#include "support/TempFolder.h"

#include "engine/Resources.h"
#include "table/DrawnTable.h"
#include "table/TablePlayback.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace scmj::test {
namespace {

class RecordedGameTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS)); }
    scmj::testing::TempFolder folder;
};

TEST_F(RecordedGameTest, TwentyRecordedGamesAreDrawnStepByStepAsTheirSeatsSeeThemWithoutFullRedraw) {
    RecordedGame total;
    // Seeds 1 to 19, and 195, in which an added kong is robbed (rare among the bots' games).
    std::vector<uint64_t> seeds;
    for (uint64_t seed = 1; seed <= 19; ++seed) seeds.push_back(seed);
    seeds.push_back(195);
    for (uint64_t seed : seeds) {
        const RecordedGame recorded = RecordBotGame(folder.Path(), seed, static_cast<MajTablePosition>(seed % 4 + 1));
        ASSERT_GT(recorded.moves, 20) << "seed " << seed;
        total.Add(recorded);
        TablePlayback::Options options;
        options.drawn = [](const MajGame& game, engine::Node& scene) {
            return DrawnTable::CheckScene(game, scene, {640, 360});
        };
        const TablePlayback::Result played = TablePlayback::Run(recorded.file, options);
        ASSERT_EQ(played.failure, "") << "seed " << seed;
        ASSERT_EQ(played.difference.value_or(""), "") << "seed " << seed;
        EXPECT_EQ(played.checks, recorded.moves + 1) << "seed " << seed;
        ASSERT_EQ(played.fullRedraws, 0) << "seed " << seed;
    }
    // The games held what the table must draw: wins and kongs of every kind, ghosts set aside,
    // hands laid open, bankruptcies.
    EXPECT_GT(total.selfDrawnWins, 0);
    EXPECT_GT(total.discardWins, 0);
    EXPECT_GT(total.robbedKongWins, 0);
    EXPECT_GT(total.replacementWins, 0);
    EXPECT_GT(total.concealedKongs, 0);
    EXPECT_GT(total.exposedKongs, 0);
    EXPECT_GT(total.addedKongs, 0);
    EXPECT_GT(total.flowerKongs, 0);
    EXPECT_TRUE(total.ghosts);
    EXPECT_GT(total.shownHands, 0);
    EXPECT_GT(total.bankruptcies, 0);
}

TEST_F(RecordedGameTest, AnAddedKongTileHeldForRobbingStaysConcealedInAnOpponentsHand) {
    // In seed 1667 South, its hand concealed, adds a tile to a kong that East may rob: East's
    // snapshot names the tile's face while East's table still shows it as South's hidden tile.
    const RecordedGame recorded = RecordBotGame(folder.Path(), 1667, MajTablePosition::East);
    ASSERT_GT(recorded.addedKongs, 0);
    const TablePlayback::Result played = TablePlayback::Run(recorded.file);
    ASSERT_EQ(played.failure, "");
    EXPECT_EQ(played.difference.value_or(""), "");
    EXPECT_EQ(played.fullRedraws, 0);
}

// Turns the table never saw (one, or a run of them) are caught up row by row from the table as
// drawn: no full redraw, and the table matches every later snapshot.
TEST_F(RecordedGameTest, SkippedSnapshotsAreCaughtUpWithoutARedrawAndLeaveACorrectTable) {
    const RecordedGame recorded = RecordBotGame(folder.Path(), 7);
    ASSERT_GT(recorded.moves, 40);
    for (const auto& [first, last] : std::vector<std::pair<int, int>>{{30, 30}, {12, 20}, {31, 39}}) {
        SCOPED_TRACE(fmt::format("records {} to {} skipped", first, last));
        TablePlayback::Options options;
        options.skip = [first, last](int record) { return record >= first && record <= last; };
        const TablePlayback::Result played = TablePlayback::Run(recorded.file, options);
        EXPECT_EQ(played.failure, "");
        EXPECT_EQ(played.difference.value_or(""), "");
        EXPECT_EQ(played.fullRedraws, 0);
    }
}

}  // namespace
}  // namespace scmj::test
