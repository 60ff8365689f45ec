// The revive offer against the reference server running in this process: a player with a single
// bean goes bankrupt, the HUD fetches the offers of that bankruptcy and shows them on their own
// page, the player revives by exchanging diamonds with the row's button, and plays on to the end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "hud/GameInterface.h"
#include "session/MJSceneManager.h"
#include "session/SceneType.h"
#include "session/SessionTestSupport.h"
#include "session/Transfer.h"
#include "support/InProcessServer.h"
#include "support/TempFolder.h"

namespace scmj {
namespace {

// Joins a server, a socket connection and the game service to an interface that is built by hand.
// SetUp starts the server, waits for the socket to open and then adds the service and the HUD to
// the game scene. Play subscribes the presenter to the service's events and counts ended games,
// bankruptcies and finished recharges of the player's seat. The test then steps frames through
// Pump until those counters or the HUD's page reach the awaited state.
class ReviveOfferTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
        engine::ui::Root::Reset();
        Transfer::instance().matchData.reset();
        server::ServerConfig config = testing::InProcessServerConfig(folder.Path());
        config.botThink = std::chrono::milliseconds(0);
        // A single bean: the first payment the player owes makes it bankrupt.
        config.startingBeans = 1;
        config.seed = 20261231;
        gameServer = testing::StartInProcessServer(config, folder.Path());

        // Registered with empty builders, as SetUp puts the service and the interface into the
        // game scene itself.
        for (const auto type : {SceneType::Hall, SceneType::Game})
            loop.RegisterScene(static_cast<int>(type), [](engine::Scene&) {});
        connection = std::make_unique<Connection>();
        connection->Start();
        ASSERT_TRUE(Pump([this] { return connection->IsOpen(); })) << "the socket did not open";
        MJSceneManager::Scene::Open(SceneType::Game);
        loop.Step(1.0f / 60);
        auto& root = loop.ActiveScene()->Root();
        service = &root.CreateChild("MajService").AddComponent<MajService>();
        ui = GameInterface::Build(root);
        loop.Step(1.0f / 60);
        view = &ui.panel->Ui().Require<engine::ui::Element>("main");
    }

    // The connection goes first, then the hall replaces the scene that holds the service and the
    // HUD, and only then does the server stop. Match data, token and UI root are static, so they
    // are cleared for the next test.
    void TearDown() override {
        connection.reset();
        loop.LoadScene(static_cast<int>(SceneType::Hall));
        loop.Step(1.0f / 60);
        gameServer->Stop();
        Transfer::instance().SetData(std::nullopt);
        HttpManager::Token.reset();
        engine::ui::Root::Reset();
    }

    bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
        return testing::PumpFrames(loop, done, 1.0f / 60, limit, testing::Pace::RealTime);
    }

    // What the table renderer does with the service's events, minus the drawing; the player takes
    // the first of several offered operations (the presenter answers a lone one by itself).
    void Play() {
        auto* presenter = ui.presenter;
        service->onGameStart.Add([this, presenter](const MajGame& game) {
            presenter->OnGameStart(game);
            presenter->OnGameStartAfter(game);
            service->GameStartDone();
            TakeFirst(game);
        });
        // The event passes the old snapshot first, the presenter takes it second.
        service->onGameUpdate.Add([this, presenter](const std::optional<MajGame>& old, const MajGame& game) {
            presenter->OnGameUpdate(game, old);
            presenter->OnGameUpdateAfter(game, old);
            TakeFirst(game);
        });
        service->onGameEnd.Add([this, presenter](const GameOver& over) {
            // The presenter runs before the count rises, so whoever waits on ended finds the
            // settlement page already set.
            presenter->OnGameOver(over);
            ++ended;
        });
        service->onGameFoundUpdate.Add([this, presenter](const NFundUpdate& fund) {
            presenter->OnGameFundState(fund);
            // A message without funds is read as an empty list; a finished recharge of another
            // seat is not counted.
            for (const auto& entry : fund.funds.value_or(std::vector<SeatFundMsg>{}))
                if (entry.seat == service->playerPosition() && entry.action == SeatFundMsg::Action::ChargeDone)
                    ++revived;
        });
        service->onBankrupt.Add([this, presenter](const NBankrupt& bankrupt) {
            ++bankruptcies;
            // The number of games finished before this one: a bankruptcy in the second game stores
            // 1, and that game is over once ended reaches 2.
            bankruptGame = ended;
            announcements.push_back(presenter->OnBankrupt(bankrupt));
        });
        service->onPlayerUpdate.Add([presenter](const std::vector<Player>& players) { presenter->OnPlayresUpdate(players); });
    }
    void TakeFirst(const MajGame& game) {
        if (game.options && game.options->size() > 1) service->SubmitOption(game.options->front());
    }
    int Page() const { return view->RequireController("c1").SelectedIndex(); }

    testing::TempFolder folder;
    test::CapturedLog log;
    std::unique_ptr<server::Server> gameServer;
    engine::FrameLoop loop;
    std::unique_ptr<Connection> connection;
    MajService* service = nullptr;
    GameInterface ui;
    engine::ui::Element* view = nullptr;
    // Tasks of the bankruptcy announcements, kept rather than awaited. Declared after loop, so
    // they are destroyed before it.
    std::vector<engine::Task<void>> announcements;
    int ended = 0;
    int bankruptcies = 0;
    int bankruptGame = -1;
    int revived = 0;
};

TEST_F(ReviveOfferTest, APoorSeatGoesBankruptRevivesByExchangeAndPlaysOn) {
    // Subscribes before Ready, so that the first game's events find their handlers.
    Play();
    service->SetSeason("room1-1");
    auto ready = service->Ready();
    // Some deals never make the player pay; the restart button joins the next game.
    for (int game = 0; game < 8 && bankruptcies == 0; ++game) {
        // Round 0 is over when ended reaches 1, round 1 when it reaches 2. A bankruptcy ends the
        // wait too, in the middle of a game, and then the restart button is not pressed.
        ASSERT_TRUE(Pump([&] { return bankruptcies > 0 || ended > game; }, std::chrono::seconds(90)))
            << "game " << game << " neither ended nor bankrupted the player";
        if (bankruptcies == 0) view->Require<engine::ui::Button>("reStart").Click();
    }
    ASSERT_GT(bankruptcies, 0) << "the player never went bankrupt";

    ASSERT_TRUE(Pump([&] { return Page() == HudController::PageRevive; })) << "no revive offer was shown";
    auto& offers = view->Require<engine::ui::List>("revive/revivalList");
    ASSERT_GT(offers.NumItems(), 0);
    ASSERT_FALSE(ui.hud->revivelData.empty());
    ASSERT_TRUE(ui.hud->revivelData.front().exchange.has_value());
    auto& first = *offers.GetChildAt(offers.ItemIndexToChildIndex(0));
    EXPECT_EQ(first.Require<engine::ui::Text>("title").GetText(),
              std::to_string(ui.hud->revivelData.front().exchange->got) + "游戏豆");
    auto& button = first.Require<engine::ui::Button>("button");
    EXPECT_NE(button.Title().find("ui://Basic/img_icon_diamond"), std::string::npos) << button.Title();
    EXPECT_NE(button.Title().find("复活"), std::string::npos);

    button.Click();
    // Both are awaited: the page is the HUD's own state, while the count comes from a fund
    // message, and the two need not change in the same frame.
    ASSERT_TRUE(Pump([&] { return Page() == HudController::PagePlay && revived > 0; }))
        << "the exchange did not bring the player back; page " << Page();
    // After a bankruptcy in the first game both are 0 here, and the wait below ends at 1.
    EXPECT_EQ(ended, bankruptGame) << "the game of the bankruptcy went on";
    ASSERT_TRUE(Pump([&] { return ended > bankruptGame; }, std::chrono::seconds(90))) << "the game did not end";
    EXPECT_EQ(Page(), HudController::PageSettlement);
}

}  // namespace
}  // namespace scmj
