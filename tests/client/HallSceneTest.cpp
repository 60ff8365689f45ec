// The hall against the reference server: the way from a fresh preference file through the season
// list and the match wait into the game scene, the resume of a running game, and the hall's own
// buttons.
#include "FrontEndFixture.h"

#include "engine/ui/Controller.h"
#include "engine/ui/List.h"
#include "engine/ui/Text.h"
#include "net/MajHttp.h"
#include "session/TransKey.h"
#include "server/GameHub.h"
#include "util/AppVersion.h"

namespace scmj::test {
namespace {

class HallSceneTest : public FrontEndFixture {};

TEST_F(HallSceneTest, AFreshPlayerGoesFromTheHallThroughTheSeasonListAndTheWaitIntoTheGame) {
    // The bots join only after the test saw the waiting scene.
    config.botWait = std::chrono::milliseconds(1500);
    StartServerAndClient();
    LogInToHall();
    EXPECT_EQ(Need<engine::ui::Text>("vTxt").GetText(), "版本号：v" + std::string(AppVersion()));

    Press("btnCrazy");
    ASSERT_TRUE(PumpUntilScene(SceneType::SeasonMode));
    auto& seasons = Need<engine::ui::List>("list");
    ASSERT_TRUE(Pump([&] { return seasons.NumItems() > 0; }));
    seasons.GetChildAt(0)->Click();
    ASSERT_TRUE(PumpUntilScene(SceneType::Match));
    EXPECT_EQ(*Transfer::instance().Get<std::string>(TransKey::SEASON), "scmj-1");

    ASSERT_TRUE(Pump([&] { return gameScenesOpened == 1; }));
    ASSERT_TRUE(gameHandOff);
    const auto get = [&](const char* key) { return gameHandOff->count(key) > 0; };
    EXPECT_TRUE(get(TransKey::PLAYID) && get(TransKey::PLAYERS) && get(TransKey::SEASONINFO) && get(TransKey::SEAT));
    EXPECT_EQ(std::get<std::string>(gameHandOff->at(TransKey::SEASON)), "scmj-1");
    EXPECT_FALSE(get(TransKey::GAMEID)) << "a new match is not a resume";
    EXPECT_FALSE(LoadingShown());
}

TEST_F(HallSceneTest, AHallVisitDuringARunningGameHandsThatGameToTheGameScene) {
    StartServerAndClient();
    LogInToHall();
    // The game starts without a ready request once the server's wait for one is over.
    Press("btnCrazy");
    ASSERT_TRUE(PumpUntilScene(SceneType::SeasonMode));
    auto& seasons = Need<engine::ui::List>("list");
    ASSERT_TRUE(Pump([&] { return seasons.NumItems() > 0; }));
    seasons.GetChildAt(0)->Click();
    ASSERT_TRUE(Pump([&] { return gameScenesOpened == 1; }));
    const int64_t account = AccountOf(LocalAccount::DefaultId);
    ASSERT_TRUE(Pump([&] { return !gameServer->Hub().Playing(account).empty(); }));

    // Back in the hall (as after a restart), the resume check hands the running game over.
    Open(SceneType::Hall);
    ASSERT_TRUE(Pump([&] { return gameScenesOpened == 2; }));
    ASSERT_TRUE(gameHandOff);
    EXPECT_TRUE(gameHandOff->count(TransKey::GAMEID));
    EXPECT_TRUE(gameHandOff->count(TransKey::POSITION));
    EXPECT_TRUE(gameHandOff->count(TransKey::PLAYERS));
    EXPECT_EQ(std::get<std::string>(gameHandOff->at(TransKey::SEASON)), "scmj-1");
}

TEST_F(HallSceneTest, TheHelpPageAndTheSettingsOpenFromTheHall) {
    StartServerAndClient();
    LogInToHall();
    auto& page = Need("main").RequireController("sceneType");
    Press("btnHelp");
    EXPECT_EQ(page.SelectedIndex(), 1);
    Press("btnBack");
    EXPECT_EQ(page.SelectedIndex(), 0);
    Press("btnSetting");
    EXPECT_NE(Find("Setting"), nullptr);
    // The normal mode opens the level list, as "btnStart" does.
    Need("Setting").Require<engine::ui::Button>("btnBack").Click();
    Press("btnNormal");
    ASSERT_TRUE(PumpUntilScene(SceneType::Guanqia));
}

}  // namespace
}  // namespace scmj::test

namespace scmj::test {
namespace {

// Esc (Root::GoBack) takes the way back of every page and dialog that shows one, and does
// nothing on the hall's own page.
TEST_F(HallSceneTest, GoingBackLeavesEveryPageThatHasAWayBack) {
    // No computer players: the match wait lasts until it is left.
    config.botsFillSeats = false;
    StartServerAndClient();
    LogInToHall();
    auto& root = engine::ui::Root::Instance();
    const auto goBack = [&root] { return root.GoBack(); };
    EXPECT_FALSE(goBack());
    EXPECT_EQ(ActiveScene(), static_cast<int>(SceneType::Hall));

    Press("btnHelp");
    EXPECT_TRUE(goBack());
    EXPECT_EQ(Need("main").RequireController("sceneType").SelectedIndex(), 0);
    for (const char* opener : {"btnSetting", "btnDiamond"}) {
        SCOPED_TRACE(opener);
        const int layers = root.NumChildren();
        Press(opener);
        ASSERT_EQ(root.NumChildren(), layers + 1);
        EXPECT_TRUE(goBack());
        EXPECT_EQ(root.NumChildren(), layers);
    }

    Press("btnStart");
    ASSERT_TRUE(PumpUntilScene(SceneType::Guanqia));
    Press("btnEffort");
    EXPECT_TRUE(goBack());
    EXPECT_EQ(Need("main").RequireController("type").SelectedIndex(), 0);
    EXPECT_TRUE(goBack());
    ASSERT_TRUE(PumpUntilScene(SceneType::Hall));

    Press("btnCrazy");
    ASSERT_TRUE(PumpUntilScene(SceneType::SeasonMode));
    auto& seasons = Need<engine::ui::List>("list");
    ASSERT_TRUE(Pump([&] { return seasons.NumItems() > 0; }));
    seasons.GetChildAt(0)->Click();
    ASSERT_TRUE(PumpUntilScene(SceneType::Match));
    // Leaving the wait cancels the match: joining again is accepted.
    EXPECT_TRUE(goBack());
    ASSERT_TRUE(PumpUntilScene(SceneType::Hall));
    Press("btnCrazy");
    ASSERT_TRUE(PumpUntilScene(SceneType::SeasonMode));
    EXPECT_TRUE(goBack());
    ASSERT_TRUE(PumpUntilScene(SceneType::Hall));
}

}  // namespace
}  // namespace scmj::test
