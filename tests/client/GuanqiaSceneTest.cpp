// The level list: which levels the played-games total unlocks and with how many stars, read from
// the server's statistics, and the taps on locked and unlocked levels.
#include "FrontEndFixture.h"

#include "engine/ui/Controller.h"
#include "engine/ui/List.h"
#include "engine/ui/Text.h"
#include "scenes/GuanqiaScene.h"
#include "session/TransKey.h"

namespace scmj::test {
namespace {

// Level 1 is open even at a total of 0, and a newly opened level starts with no stars. The totals
// 45 and 46 sit on either side of the third level's threshold: at 45 the second level has both its
// stars, and one game more opens the next.
TEST(GuanqiaLevelsTest, TheTotalUnlocksLevelsFromTheThresholdsWithStars) {
    struct Case {
        int32_t total;
        int32_t highest;
        std::vector<int> stars;  // of the unlocked levels
    };
    for (const Case& c : {Case{0, 1, {0}}, Case{1, 1, {0}}, Case{7, 1, {1}}, Case{16, 2, {2, 0}},
                          Case{45, 2, {2, 2}}, Case{46, 3, {2, 2, 0}}, Case{541, 9, {2, 2, 2, 2, 2, 2, 2, 2, 0}}}) {
        SCOPED_TRACE(c.total);
        const auto [rows, highest] = GuanqiaScene::Levels(c.total);
        EXPECT_EQ(highest, c.highest);
        for (int k = 0; k < GuanqiaScene::LevelCount; ++k) {
            EXPECT_EQ(rows[k].unlocked, k < c.highest) << "level " << k + 1;
            // The stars list has entries for unlocked levels only, so this condition also keeps
            // the index within it.
            if (k < c.highest) EXPECT_EQ(rows[k].star, c.stars[k]) << "level " << k + 1;
        }
    }
    // The arguments are level numbers, not totals of games: level 2 gives the single row that the
    // scene test below finds after 16 games.
    EXPECT_EQ(GuanqiaScene::EffortRows(2), 1);
    EXPECT_EQ(GuanqiaScene::EffortRows(4), 2);
    EXPECT_EQ(GuanqiaScene::EffortRows(8), 3);
    EXPECT_EQ(GuanqiaScene::EffortRows(9), 4);
}

class GuanqiaSceneTest : public FrontEndFixture {
protected:
    // Needs the hall to be open, as it presses the hall's start button. The results go straight
    // into the server's store before that press, so the statistics the scene fetches already
    // include them. SetUp leaves guanqia at 0, so a positive value shows that the answer has
    // arrived. The checks are EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    engine::ui::List& OpenLevels(int playedGames) {
        const int64_t account = AccountOf(LocalAccount::DefaultId);
        for (int i = 0; i < playedGames; ++i) gameServer->GetStore().AddResult(account, false, 0, 0, 0);
        Press("btnStart");
        EXPECT_TRUE(PumpUntilScene(SceneType::Guanqia));
        EXPECT_TRUE(Pump([&] { return Transfer::instance().guanqia > 0; }));
        return Need<engine::ui::List>("list");
    }
    // For "lock", page 1 is unlocked and 0 locked; for "star", the page is the number of stars.
    static int Page(engine::ui::List& list, int row, const char* controller) {
        return list.GetChildAt(row)->RequireController(controller).SelectedIndex();
    }
};

TEST_F(GuanqiaSceneTest, TheServersStatisticsUnlockTheLevelsAndOnlyUnlockedOnesJoin) {
    StartServerAndClient();
    LogInToHall();
    // 16 games open level 2 and give level 1 two stars, as in the table above. Row k shows level k
    // + 1, so row 8 is titled "9".
    auto& levels = OpenLevels(16);
    EXPECT_EQ(Transfer::instance().guanqia, 2);
    EXPECT_EQ(Page(levels, 0, "lock"), 1);
    EXPECT_EQ(Page(levels, 0, "star"), 2);
    EXPECT_EQ(Page(levels, 1, "lock"), 1);
    EXPECT_EQ(Page(levels, 1, "star"), 0);
    EXPECT_EQ(Page(levels, 2, "lock"), 0);
    EXPECT_EQ(levels.GetChildAt(8)->Require<engine::ui::Text>("title").GetText(), "9");
    EXPECT_EQ(Need<engine::ui::List>("effortList").NumItems(), 1);

    // Row 2 is level 3, still locked: the tap only shows a toast. Row 1 is level 2, and its tap
    // starts the match.
    levels.GetChildAt(2)->Click();
    EXPECT_TRUE(ToastShown("当前关卡未解锁"));
    levels.GetChildAt(1)->Click();
    EXPECT_EQ(Transfer::instance().curGuanqia, 2);
    EXPECT_TRUE(LoadingShown());
    // The server seats the player at its unlocked level and the match carries the game scene on.
    ASSERT_TRUE(Pump([&] { return gameScenesOpened == 1; }));
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(ToastShown("匹配失败，请稍后再试"));
    // The hand-off is optional, so it is asserted before being read. std::get throws if an entry
    // holds another type.
    ASSERT_TRUE(gameHandOff);
    EXPECT_EQ(std::get<std::string>(gameHandOff->at(TransKey::SEASON)), "room1");
    const Season& level = std::get<Season>(gameHandOff->at(TransKey::SEASONINFO));
    EXPECT_EQ(level.id, "room1-2");
    EXPECT_EQ(level.level, 2);
}

// Back from the introduction goes to the level page, not to the achievements visited before it,
// and the scene stays. Only a second press, made on the level page, returns to the hall.
TEST_F(GuanqiaSceneTest, TheAchievementsAndIntroductionArePagesThatBackLeavesFirst) {
    StartServerAndClient();
    LogInToHall();
    OpenLevels(0);
    auto& page = Need("main").RequireController("type");
    Press("btnEffort");
    EXPECT_EQ(page.SelectedIndex(), 1);
    auto& efforts = Need<engine::ui::List>("effortList");
    ASSERT_EQ(efforts.NumItems(), 1);
    EXPECT_EQ(efforts.GetChildAt(0)->Require<engine::ui::Text>("title").GetText(), "初入江湖");
    Press("btnIntroduce");
    EXPECT_EQ(page.SelectedIndex(), 2);
    Press("btnBack");
    EXPECT_EQ(page.SelectedIndex(), 0);
    EXPECT_EQ(ActiveScene(), static_cast<int>(SceneType::Guanqia));
    Press("btnBack");
    ASSERT_TRUE(PumpUntilScene(SceneType::Hall));
}

}  // namespace
}  // namespace scmj::test
