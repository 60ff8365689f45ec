// The game service on the real client stack against the reference server running in this process:
// a whole game from joining a season to the game over, a resume on a second connection after the
// first one dropped, and the server's replay of the game played back through the same dispatch.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "SessionTestSupport.h"
#include "engine/Preferences.h"
#include "net/HttpManager.h"
#include "net/MajApi.h"
#include "net/MajHttp.h"
#include "server/GameHub.h"
#include "server/Server.h"
#include "session/MJSceneManager.h"
#include "session/TransKey.h"
#include "support/InProcessServer.h"
#include "support/TempFolder.h"

namespace scmj {
namespace {

constexpr const char* Season = "room1-1";

// What the service raised, in order, in a form that a replay must repeat exactly.
struct EventTrace {
    std::vector<std::string> events;
    std::vector<std::string> turnFaults;
    int ended = 0;
    int accepted = 0;
    std::optional<std::string> endedGameId;

    void Attach(MajService& service, bool play) {
        service.onGameStart.Add([this, &service, play](const MajGame& game) {
            events.push_back("start " + std::to_string(game.turn));
            if (play) PlayFirstOption(service, game);
        });
        service.onGameUpdate.Add([this, &service, play](const std::optional<MajGame>& old, const MajGame& game) {
            if (old && game.turn != old->turn + 1)
                turnFaults.push_back(std::to_string(old->turn) + " -> " + std::to_string(game.turn));
            events.push_back("update " + std::to_string(game.turn));
            if (play) PlayFirstOption(service, game);
        });
        service.onGameEnd.Add([this](const GameOver& over) {
            events.push_back("end " + over.gameId.value_or(""));
            ++ended;
            endedGameId = over.gameId;
        });
    }

    // The player takes the first operation offered, as fast as the server allows.
    void PlayFirstOption(MajService& service, const MajGame& game) {
        if (!game.options || game.options->empty()) return;
        service.SubmitOption(game.options->front(), [this](const SubmitOptionResp& answer) {
            if (answer.success) ++accepted;
        });
    }
};

class GameSessionIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        server::ServerConfig config = testing::InProcessServerConfig(folder.Path());
        config.botThink = botThink;
        config.resumeSnapshotDelay = std::chrono::milliseconds(100);
        config.seed = 20261230;
        gameServer = testing::StartInProcessServer(config, folder.Path());

        for (const auto type : {SceneType::Hall, SceneType::Game})
            loop.RegisterScene(static_cast<int>(type), [](engine::Scene&) {});
        Connect();
    }

    void TearDown() override {
        connection.reset();
        loop.LoadScene(static_cast<int>(SceneType::Hall));
        loop.Step(1.0f / 60);
        gameServer->Stop();
        Transfer::instance().SetData(std::nullopt);
        HttpManager::Token.reset();
    }

    void Connect() {
        connection = std::make_unique<Connection>();
        connection->Start();
        ASSERT_TRUE(Pump([this] { return connection->IsOpen(); })) << "the socket did not open";
    }

    // Opens the game scene with `handOff` and puts a fresh game service into it.
    MajService& OpenGameScene(std::optional<TransData> handOff = std::nullopt) {
        MJSceneManager::Scene::Open(SceneType::Game, std::move(handOff));
        loop.Step(1.0f / 60);
        auto& service = loop.ActiveScene()->Root().CreateChild("MajService").AddComponent<MajService>();
        loop.Step(1.0f / 60);
        return service;
    }

    // Steps frames until `done` holds; false after `limit` of real time (the watchdog). Frames of
    // less than 0.1 s keep pace with real time, so that the 1-second request limits mean what they
    // mean in the application; longer frames (replays) run as fast as they can.
    bool Pump(const std::function<bool()>& done, float frameTime = 1.0f / 60,
              std::chrono::seconds limit = std::chrono::seconds(120)) {
        return scmj::testing::PumpFrames(loop, done, frameTime, limit,
                                         frameTime < 0.1f ? scmj::testing::Pace::RealTime : scmj::testing::Pace::Yield);
    }

    std::optional<std::filesystem::path> ReplayOf(const std::string& gameId) const {
        for (const auto& entry : std::filesystem::directory_iterator(folder / "replays"))
            if (entry.path().filename().string().find(gameId) != std::string::npos) return entry.path();
        return std::nullopt;
    }

    // The computer players' pause before each action: none makes a game end within a second.
    std::chrono::milliseconds botThink{0};
    testing::TempFolder folder;
    test::CapturedLog log;
    std::unique_ptr<server::Server> gameServer;
    engine::FrameLoop loop;
    std::unique_ptr<Connection> connection;
};

TEST_F(GameSessionIntegrationTest, AJoinedSeasonIsPlayedToTheGameOverAndItsReplayRaisesTheSameEvents) {
    MajService& service = OpenGameScene();
    service.SetSeason(Season);
    EventTrace live;
    live.Attach(service, true);
    auto ready = service.Ready();

    ASSERT_TRUE(Pump([&] { return live.ended > 0; })) << "no game over; last events: " << live.events.size();
    EXPECT_TRUE(log.Contains("JoinMetch Resp: 0"));
    EXPECT_TRUE(log.Contains("Ready Request start: "));
    EXPECT_TRUE(log.Contains("Play Ready Resp: 0"));
    EXPECT_GT(live.accepted, 0);
    ASSERT_FALSE(live.events.empty());
    EXPECT_EQ(live.events.front().rfind("start ", 0), 0u);
    EXPECT_GT(live.events.size(), 20u);
    EXPECT_TRUE(live.turnFaults.empty()) << live.turnFaults.front();
    // The service forgets the game.
    EXPECT_FALSE(service.GameId().has_value());
    EXPECT_FALSE(service.curGame().has_value());
    EXPECT_FALSE(service.gameStarted());

    // The server recorded the player's frames; played back they raise what the live game raised.
    ASSERT_TRUE(live.endedGameId.has_value());
    std::optional<std::filesystem::path> replay;
    ASSERT_TRUE(
        Pump([&] { return (replay = ReplayOf(*live.endedGameId)).has_value(); }, 1.0f / 60, std::chrono::seconds(10)));
    MajService& replaying = OpenGameScene();
    EventTrace replayed;
    replayed.Attach(replaying, false);
    MajService::PlaybackFile = replay->string();
    auto playback = replaying.Playback();
    ASSERT_TRUE(Pump([&] { return playback.IsDone(); }, 0.5f, std::chrono::seconds(60)));
    EXPECT_EQ(replayed.events, live.events);
}

// A game slow enough to be still running when the player comes back.
class GameResumeIntegrationTest : public GameSessionIntegrationTest {
protected:
    GameResumeIntegrationTest() { botThink = std::chrono::milliseconds(60); }
};

TEST_F(GameResumeIntegrationTest, ASecondConnectionAfterADropTakesTheRunningGameOverWithoutAReadyRequest) {
    MajService& service = OpenGameScene();
    service.SetSeason(Season);
    EventTrace first;
    first.Attach(service, false);
    auto ready = service.Ready();
    ASSERT_TRUE(Pump([&] { return first.events.size() >= 3; })) << "the game did not get going";
    const std::string gameId = *service.GameId();
    const MajTablePosition seat = service.playerPosition();

    // The socket drops mid-game; a new connection of the same account (same token) resumes, the
    // way the hall does it: N_MATCH_RESUME fills the hand-off and opens the game scene.
    connection.reset();
    Connect();
    std::optional<NMatchResume> resume;
    connection->RegistNotify<NMatchResume>(Message::Type::N_MATCH_RESUME,
                                           [&](int32_t code, std::optional<NMatchResume> record) {
                                               if (code == 0) resume = record;
                                           });
    int resumeCode = -1;
    MajApi::GameResume([&](int32_t code, std::string, std::optional<GamePlayingInfo>) { resumeCode = code; });
    ASSERT_TRUE(Pump([&] { return resume.has_value() && resumeCode != -1; }, 1.0f / 60, std::chrono::seconds(20)))
        << "no N_MATCH_RESUME; game/resume answered " << resumeCode;
    EXPECT_EQ(resumeCode, 0);
    EXPECT_EQ(resume->gameId, std::optional<std::string>(gameId));

    TransData handOff{{TransKey::SEASON, resume->season.value_or("")},
                      {TransKey::SEAT, resume->seat},
                      {TransKey::GAMEID, *resume->gameId},
                      {TransKey::POSITION, resume->realSeat},
                      {TransKey::PLAYERS, resume->players.value_or(std::vector<Player>{})},
                      {TransKey::GHOSTS, resume->ghosts.value_or(std::vector<int32_t>{})}};
    const int readyRequestsBefore = log.Count("Ready Request start");
    MajService& resumed = OpenGameScene(std::move(handOff));
    EventTrace second;
    second.Attach(resumed, true);
    int playerUpdates = 0;
    resumed.onPlayerUpdate.Add([&](const std::vector<Player>& players) {
        ++playerUpdates;
        EXPECT_EQ(players.size(), 4u);
    });
    auto takeOver = resumed.Ready();
    ASSERT_TRUE(Pump([&] { return second.events.size() >= 3; })) << "no updates after the take-over";
    EXPECT_EQ(playerUpdates, 1);
    EXPECT_EQ(log.Count("Ready Request start"), readyRequestsBefore);
    EXPECT_EQ(resumed.GameId(), std::optional<std::string>(gameId));
    EXPECT_EQ(resumed.playerPosition(), seat);
    EXPECT_FALSE(Transfer::instance().HasData());
    EXPECT_TRUE(second.turnFaults.empty())
        << second.turnFaults.front() << " in " << fmt::format("{}", fmt::join(second.events, ", "));
    // The options the resumed player submits are taken: the game goes on from its own seat.
    EXPECT_EQ(log.Count("SubmitOption error"), 0);
}

TEST_F(GameResumeIntegrationTest, ASocketTheServerClosesMidGameReopensAndTheTableSceneResumesItsGame) {
    MajService& service = OpenGameScene();
    service.SetSeason(Season);
    EventTrace trace;
    trace.Attach(service, true);
    auto ready = service.Ready();
    ASSERT_TRUE(Pump([&] { return trace.events.size() >= 3; })) << "the game did not get going";
    const std::string gameId = *service.GameId();
    const MajTablePosition seat = service.playerPosition();

    // The only account of this server is the first.
    ASSERT_TRUE(gameServer->Hub().DropSocket(1));
    ASSERT_TRUE(Pump([&] { return log.Contains("MajService resumes"); }, 1.0f / 60, std::chrono::seconds(30)))
        << "no resume after the reconnection";
    const std::size_t resumedAt = trace.events.size();
    ASSERT_TRUE(Pump([&] { return trace.events.size() >= resumedAt + 3 || trace.ended > 0; }))
        << "no updates after the resume";
    EXPECT_EQ(trace.endedGameId.value_or(service.GameId().value_or("")), gameId);
    EXPECT_EQ(service.playerPosition(), seat);
    // The turns missed while away are one skipped stretch at most, drawn as one full redraw.
    EXPECT_LE(trace.turnFaults.size(), 1u) << fmt::format("{}", fmt::join(trace.turnFaults, ", "));
}

}  // namespace
}  // namespace scmj
