// The game event presenter on real snapshots with the frame loop stepping fixed frames: when a
// lone option is submitted, the settlement amounts of every seat, effect clips and their
// fallbacks, the fund states of the opponents and the tips.
#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "support/HudFixture.h"
#include "audio/SourceManager.h"
#include "support/Mp4File.h"
#include "support/WavFile.h"
#include "session/MJSceneManager.h"
#include "session/SceneType.h"
#include "util/FrameRate.h"
#include "support/TempFolder.h"

namespace scmj {
namespace {

using P = MajTablePosition;
using test::Option;
using test::Tile;

// Feeds the presenter hand-made snapshots and counts whole frames to pin down when it acts. SetUp
// announces turn 1, so the tests go on with turn 2, and Steps advances the loop that moves the
// waiting tasks on. Results are read from the texts and visibility of elements, the requests
// counted on the connection, and the log. A derived fixture swaps in a temporary asset folder with
// generated clips, and the last test closes the scene while work is still pending.
constexpr float Frame = 1.0f / 60;

class UIRenderTest : public test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        StartAndAnnounce(Snapshot(1, P::South));
    }
    void Steps(float seconds) {
        // The half frame absorbs the rounding error of adding Frame up: 0.15 s runs 9 frames, as
        // 8.5 frames are still below 9 and 9.5 are not. Comparing passed alone could run a tenth.
        for (float passed = 0; passed + Frame / 2 < seconds; passed += Frame) loop.Step(Frame);
    }
    // Requests the client made so far (each takes the next sequence number), sent or not yet.
    int Requests() const { return static_cast<int>(connection->seq); }
    std::string EffectText(MajEffectScript* effect) const { return effect->text->GetText(); }
};

TEST_F(UIRenderTest, ALoneDrawIsSubmittedAfterAFifthOfASecondUnlessANewerSnapshotCame) {
    const int before = Requests();
    UpdateAndAnnounce(Snapshot(2, P::South, {Option(MajOperation::Draw)}));
    Steps(0.15f);
    EXPECT_EQ(Requests(), before) << "submitted early";
    Steps(0.1f);
    EXPECT_EQ(Requests(), before + 1);
    // Requests counts a request when it is made; Submitted is read only after it went out.
    ASSERT_TRUE(WaitSent(Message::Type::SUBMIT_OPTION_REQ, 1));
    EXPECT_EQ(Submitted().back().op, MajOperation::Draw);

    // 0.1 s is short of the fifth of a second, so snapshot 4 arrives with the draw still waiting;
    // the 0.5 s after it would show a late submission.
    UpdateAndAnnounce(Snapshot(3, P::South, {Option(MajOperation::Draw)}));
    Steps(0.1f);
    UpdateAndAnnounce(Snapshot(4, P::South));
    Steps(0.5f);
    EXPECT_EQ(Requests(), before + 1) << "the draw of a turn already over was submitted";
}

TEST_F(UIRenderTest, AnyOtherLoneOptionWaitsOneAndAHalfSecondsAndTwoOptionsWaitForThePlayer) {
    const int before = Requests();
    UpdateAndAnnounce(Snapshot(2, P::South, {Option(MajOperation::Pass), Option(MajOperation::Pong, {Tile(3, 2)})}));
    Steps(2.0f);
    EXPECT_EQ(Requests(), before);

    UpdateAndAnnounce(Snapshot(3, P::South, {Option(MajOperation::Pass)}));
    // 84 frames, then 9 more: 1.4 s is just short of the delay and 1.55 s just past it.
    Steps(1.4f);
    EXPECT_EQ(Requests(), before);
    Steps(0.15f);
    EXPECT_EQ(Requests(), before + 1);
    ASSERT_TRUE(WaitSent(Message::Type::SUBMIT_OPTION_REQ, 1));
    EXPECT_EQ(Submitted().back().op, MajOperation::Pass);
    AcceptLastSubmit(true);
    EXPECT_TRUE(ShownButtons().empty()) << "an accepted automatic submission hides the buttons";
}

TEST_F(UIRenderTest, TheWallCounterShowsTheTilesLeftAndStartEmptiesIt) {
    EXPECT_EQ(TextOf("n5/text"), "");
    UpdateAndAnnounce(Snapshot(2, P::South));
    // 53 tiles are in the hands, one of 14 and three of 13, which leaves 55.
    EXPECT_EQ(TextOf("n5/text"), std::to_string(108 - 14 - 3 * 13));
}

Trade TwoEntries() {
    auto bill = [](P seat, int64_t amount) {
        MajBill b;
        b.seat = seat;
        b.amount = amount;
        return b;
    };
    MajBills kong;
    kong.bills = std::vector<MajBill>{bill(P::East, 200), bill(P::South, -200)};
    kong.combines = std::vector<std::string>{"刮风", "下雨"};
    MajBills win;
    // The Center bill belongs to none of the four seats, so its 5 must appear in no banner.
    win.bills = std::vector<MajBill>{bill(P::East, 123456), bill(P::West, -123456), bill(P::Center, 5)};
    Trade trade;
    trade.bills = std::vector<MajBills>{kong, win};
    MajSeatBalance balance;
    balance.seat = P::East;
    balance.balance = "100000500";
    trade.balances = std::vector<MajSeatBalance>{balance};
    return trade;
}

TEST_F(UIRenderTest, ASettlementOfTwoEntriesShowsEachSeatsBillsOfBothEntriesOnePerLine) {
    auto& effects = ui.effects;  // view order from South: South, West, North, East
    MajGame game = Snapshot(2, P::South);
    game.trade = TwoEntries();
    UpdateAndAnnounce(game);
    EXPECT_EQ(TextOf("tempText"), "刮风, 下雨");

    auto settled = ui.presenter->OnTrade(game.trade);
    EXPECT_TRUE(settled.IsDone()) << "the settlement does not wait for its banners";
    // East has a bill in both entries, hence two lines; 123456 is 12.3456万, shown as 12万.
    EXPECT_EQ(EffectText(effects[3]), "+200\n+12万") << "East, second entry";
    EXPECT_EQ(EffectText(effects[0]), "-200");
    EXPECT_EQ(EffectText(effects[1]), "-12万");
    EXPECT_EQ(EffectText(effects[2]), "");
    // Views count from 1 and effects from 0, so East, effects[3], is A4.
    EXPECT_EQ(TextOf("A4/text"), "500") << "the balances came with the settlement";
    Steps(1.5f);
    EXPECT_EQ(EffectText(effects[3]), "") << "the amounts went with their banners";
}

TEST_F(UIRenderTest, AKongAnnouncementKeepsTheSettlementOfItsOwnSnapshot) {
    MajGame kong = Snapshot(2, P::South);
    kong.trade = TwoEntries();
    UpdateAndAnnounce(kong);
    auto announced = ui.presenter->OnKong(P::East);
    // Snapshot 3 has no trade. If the announcement read its settlement from the newest snapshot,
    // the two bills looked for in the log below would be missing.
    UpdateAndAnnounce(Snapshot(3, P::South));
    EXPECT_TRUE(ui.effects[3]->img->Visible()) << "the kong banner";
    // At most 600 frames, 10 s, so a task that never ends fails the assertion instead of hanging
    // the test.
    for (int i = 0; i < 600 && !announced.IsDone(); ++i) loop.Step(Frame);
    ASSERT_TRUE(announced.IsDone());
    EXPECT_NO_THROW(announced.Get());
    EXPECT_TRUE(log.Contains("OnTrade bills=2")) << "the settlement of the kong's own snapshot was announced";
}

class EffectClipTest : public UIRenderTest {
protected:
    void SetUp() override {
        // The interface packages come through the link, while the clips and the sound are just the
        // files written here, so other effect names have no clip in this folder.
        std::filesystem::create_directory_symlink(std::filesystem::path(SCMJ_TEST_ASSETS) / "ui", assets / "ui");
        testing::WriteMp4(assets / "Effects/long.mp4", 5.0);
        testing::WriteMp4(assets / "Effects/short.mp4", 1.0);
        testing::WriteToneWav(assets / "Audio/Game/f-rainbow.wav", 0.5);
        UIRenderTest::SetUp();
        // The root is static: it moves here once the base fixture has built the interface, and
        // TearDown puts it back before the temporary folder goes with the fixture.
        engine::Resources::SetRoot(assets.Path());
        sound = &scene().Root().CreateChild("sound").AddComponent<SourceManager>();
        loop.Step(Frame);
    }
    void TearDown() override {
        UIRenderTest::TearDown();
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
    }
    // Seconds of frame time until the task ends, `shown` sampled each frame.
    float Until(engine::TaskBase& task, const std::function<bool()>& shown, float& shownFor) {
        float passed = 0;
        shownFor = 0;
        // A task that never ends gives about 20, which is far from the lengths the tests expect.
        while (!task.IsDone() && passed < 20) {
            loop.Step(Frame);
            passed += Frame;
            if (shown()) shownFor += Frame;
        }
        return passed;
    }
    bool Sounding(const std::string& clip) const {
        for (auto* player : sound->effectM->Sources())
            if (player->IsPlaying() && player->Clip() && player->Clip()->name == clip) return true;
        return false;
    }
    testing::TempFolder assets;
    SourceManager* sound = nullptr;
};

TEST_F(EffectClipTest, AClipPlaysForItsLengthButNoLongerThanThreeSeconds) {
    auto& video = Find("effectVideo");
    float shown = 0;
    auto longClip = ui.presenter->PlayEffect("long");
    EXPECT_TRUE(ui.video->IsPlaying());
    EXPECT_FALSE(video.Visible()) << "the picture waits one frame";
    const float lasted = Until(longClip, [&] { return video.Visible(); }, shown);
    // The extra frame is the one the picture waits; the tolerance of 3 frames is 0.05 s, so about
    // 2.97 to 3.07 s pass.
    EXPECT_NEAR(lasted, 3.0f + Frame, 3 * Frame);
    EXPECT_FALSE(ui.video->IsPlaying());
    EXPECT_FALSE(video.Visible());

    auto shortClip = ui.presenter->PlayEffect("short");
    EXPECT_NEAR(Until(shortClip, [&] { return video.Visible(); }, shown), 1.0f + Frame, 3 * Frame);
}

TEST_F(EffectClipTest, WithoutAClipThePictureShowsAndWithoutEitherTheNameShowsForASecond) {
    auto& image = Find("fallbackImage");
    auto& text = Find("fallbackText");
    float shown = 0;
    auto pictured = ui.presenter->PlayEffect("hu");
    EXPECT_TRUE(image.Visible());
    EXPECT_EQ(image.As<engine::ui::Loader>()->Url(), "Effects/Fallback/hu");
    EXPECT_TRUE(image.As<engine::ui::Loader>()->Loaded()) << "the generated picture";
    EXPECT_NEAR(Until(pictured, [&] { return image.Visible(); }, shown), 1.0f, 2 * Frame);
    EXPECT_FALSE(image.Visible());

    // This name has neither clip nor picture, only the f-rainbow sound written in SetUp.
    auto named = ui.presenter->PlayEffect("rainbow");
    EXPECT_TRUE(Sounding("Game/f-rainbow")) << "the fallback sound";
    EXPECT_TRUE(text.Visible());
    EXPECT_EQ(TextOf("fallbackText"), "rainbow");
    EXPECT_NEAR(Until(named, [&] { return text.Visible(); }, shown), 1.0f, 2 * Frame);
    EXPECT_EQ(TextOf("fallbackText"), "");
}

TEST_F(UIRenderTest, AnOpponentWaitingForFundsIsShownThreeSecondsAfterTheSnapshotOfItsTurn) {
    NFundUpdate fund;
    // Turn 2 is still to come, as the presenter has seen only snapshot 1; the three seconds
    // therefore start with the snapshot below, not with this message.
    fund.turn = 2;
    SeatFundMsg waiting;
    waiting.seat = P::East;
    waiting.action = SeatFundMsg::Action::WaitCharging;
    SeatFundMsg lost;
    lost.seat = P::North;
    lost.action = SeatFundMsg::Action::Lose;
    fund.funds = std::vector<SeatFundMsg>{waiting, lost};
    ui.presenter->OnGameFundState(fund);
    auto state = [&](int member) { return ui.effects[static_cast<size_t>(member)]->textState->GetText(); };
    EXPECT_EQ(state(3), "") << "a seat waiting for funds is not shown at once";
    EXPECT_EQ(state(2), "认输");

    UpdateAndAnnounce(Snapshot(2, P::South));
    Steps(2.9f);
    EXPECT_EQ(state(3), "");
    Steps(0.2f);
    EXPECT_EQ(state(3), "等待充值");
}

TEST_F(UIRenderTest, TipsShowForTheirTimeAndTheGameOverBringsTheSettlementPage) {
    auto& tip = Find("tip");
    // Raised by StartAndAnnounce in SetUp.
    EXPECT_TRUE(tip.Visible()) << "游戏开始";
    EXPECT_EQ(TextOf("tip/text"), "游戏开始");
    Steps(2.05f);
    EXPECT_FALSE(tip.Visible());

    GameOver over;
    ui.presenter->OnGameOver(over);
    EXPECT_EQ(TextOf("tip/text"), "游戏结束");
    EXPECT_EQ(view->RequireController("c1").SelectedIndex(), HudController::PageSettlement);
    Steps(2.05f);
    EXPECT_FALSE(tip.Visible());
}

}  // namespace
}  // namespace scmj

namespace scmj {
namespace {

TEST_F(UIRenderTest, TheSceneMayCloseInTheMiddleOfBannersClipsAndAWaitingSubmission) {
    MajGame kong = Snapshot(2, P::South, {Option(MajOperation::Pass)});
    kong.trade = TwoEntries();
    MajEffect effect;
    effect.show = std::vector<std::optional<std::string>>{std::string("hu")};
    kong.effect = effect;
    const int before = Requests();
    UpdateAndAnnounce(kong);
    engine::Task<void> announced;
    {
        // Tasks started while this is in force belong to the scene's scope, which cancels them
        // when the scene closes. The variable announced is declared outside the block so that it
        // can still be asked afterwards.
        engine::Scope::Use use(scene().GetScope());
        announced = ui.presenter->OnKong(P::East);
        engine::Spawn(ui.presenter->OnPong(P::West));
        engine::Spawn(ui.presenter->EffectWind(P::North));
    }
    Steps(0.5f);
    // The announcement must still be running here, or the cancellation below would prove nothing.
    ASSERT_FALSE(announced.IsDone());

    MJSceneManager::Scene::Open(SceneType::Hall);
    // With the 0.5 s before the closing this makes 2.5 s, past the 1.5 s a lone Pass waits, so a
    // surviving timer would have submitted by now.
    Steps(2.0f);
    EXPECT_TRUE(announced.IsCancelled()) << "the announcement outlived its scene";
    EXPECT_EQ(Requests(), before) << "a submission of the closed scene went out";
    EXPECT_FALSE(FrameRate::IsAnimationRunning()) << "a closed scene's animation is still counted";
}

}  // namespace
}  // namespace scmj
