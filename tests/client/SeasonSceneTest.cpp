// The season list and the match wait: the rows of the server's seasons, joining from a scrolled
// list, cancelling the wait, and the countdown.
#include "FrontEndFixture.h"

#include "engine/ui/List.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Text.h"
#include "scenes/MatchScene.h"
#include "scenes/SeasonScene.h"
#include "session/TransKey.h"

namespace scmj::test {
namespace {

using engine::ui::Text;

class SeasonSceneTest : public FrontEndFixture {
protected:
    engine::ui::List& OpenSeasonList() {
        Press("btnCrazy");
        EXPECT_TRUE(PumpUntilScene(SceneType::SeasonMode));
        auto& seasons = Need<engine::ui::List>("list");
        EXPECT_TRUE(Pump([&] { return seasons.NumItems() > 0; }));
        return seasons;
    }
};

TEST(SeasonRowTest, ARowShowsTheLevelIconBaseScorePlayersAndBalanceRange) {
    auto row = std::make_shared<engine::ui::Element>("row");
    for (const char* name : {"score", "count", "limit"}) row->AddChild(std::make_shared<Text>(name));
    row->AddChild(std::make_shared<engine::ui::Loader>("icon"));
    SeasonModel season;
    season.level = 2;
    season.cardinal = 400;
    season.online = 17;
    season.balanceMin = 4000;
    season.balanceMax = 0;
    SeasonScene::RenderRow(season, *row);
    EXPECT_EQ(row->Require<engine::ui::Loader>("icon").Url(), "ui://Match/img_season_mode_2");
    EXPECT_EQ(row->Require<Text>("score").GetText(), "底分400");
    EXPECT_EQ(row->Require<Text>("count").GetText(), "17");
    EXPECT_EQ(row->Require<Text>("limit").GetText(), "4000以上");
    season.balanceMax = 400000;
    SeasonScene::RenderRow(season, *row);
    EXPECT_EQ(row->Require<Text>("limit").GetText(), "4000-40.0万");
}

TEST(MatchCountdownTextTest, MinutesAndSecondsFromAMinuteUpThenSecondsAlone) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (const Case& c : {Case{300, "05:00"}, Case{299, "04:59"}, Case{60, "01:00"}, Case{59, "59"}, Case{5, "05"},
                          Case{0, "00"}, Case{-1, "00"}}) {
        EXPECT_EQ(MatchScene::CountdownText(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(SeasonSceneTest, TheWaitCountsDownOnceASecondAndStopsAtZero) {
    // It counts down what the server waits by default.
    EXPECT_EQ(server::ServerConfig::Defaults().matchTimeout, std::chrono::seconds(MatchScene::ServerWait));
    StartServerAndClient();
    Transfer::instance().SetData(TransData{{"season", std::string("scmj-1")}});
    Open(SceneType::Match);
    loop->Step(0.25f);
    auto& label = Need<Text>("countLab");
    for (int i = 0; i < 4; ++i) loop->Step(0.25f);
    EXPECT_EQ(label.GetText(), "04:59");
    for (int i = 0; i < 4 * 299; ++i) loop->Step(0.25f);
    EXPECT_EQ(label.GetText(), "00");
    for (int i = 0; i < 40; ++i) loop->Step(0.25f);
    EXPECT_EQ(label.GetText(), "00");
}

TEST_F(SeasonSceneTest, TheSecondRowOfAScrolledListJoinsItsSeasonAndTheWaitCanBeCancelled) {
    // No computer players: the wait lasts until the player cancels it.
    config.botsFillSeats = false;
    StartServerAndClient();
    LogInToHall();
    auto& seasons = OpenSeasonList();
    seasons.SetSize(seasons.Width(), seasons.RowHeight() * 1.5f);
    seasons.SetScrollY(seasons.RowHeight());
    const int second = seasons.ItemIndexToChildIndex(1);
    ASSERT_GE(second, 0);
    seasons.GetChildAt(second)->Click();
    ASSERT_TRUE(PumpUntilScene(SceneType::Match));
    EXPECT_EQ(*Transfer::instance().Get<std::string>(TransKey::SEASON), "scmj-2");
    // The join's blocking overlay is gone, so the cancel button takes the tap.
    EXPECT_FALSE(LoadingShown());
    Press("btnCancel");
    ASSERT_TRUE(PumpUntilScene(SceneType::Hall));

    // Left for real: joining again is accepted, not refused as already waiting.
    OpenSeasonList().GetChildAt(0)->Click();
    ASSERT_TRUE(PumpUntilScene(SceneType::Match));
    EXPECT_FALSE(ToastShown("匹配失败"));
}

TEST_F(SeasonSceneTest, ARefusedJoinStaysOnTheListWithAToast) {
    // Beans below every season's entry limit.
    config.startingBeans = 0;
    StartServerAndClient();
    LogInToHall();
    OpenSeasonList().GetChildAt(0)->Click();
    ASSERT_TRUE(Pump([&] { return ToastShown("匹配失败"); }));
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(ActiveScene(), static_cast<int>(SceneType::SeasonMode));
}

}  // namespace
}  // namespace scmj::test
