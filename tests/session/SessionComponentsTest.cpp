// Matchmaking, replay playback, the latency display and the debug overlay in a scene of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ReplayFileFixture.h"
#include "SessionTestSupport.h"
#include "net/HttpManager.h"
#include "session/MatchService.h"
#include "session/NetworkObserver.h"
#include "session/TransKey.h"
#include "session/gameidtest.h"

namespace scmj {
namespace {

using test::ReplayFileBuilder;
using test::SessionFixture;

class MatchServiceTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        match = &scene().Root().CreateChild("MatchService").AddComponent<MatchService>();
        loop.Step(0.25f);
    }
    void AnswerJoin(const std::string& season, MajTablePosition seat) {
        JoinMatchResp answer;
        answer.season = season;
        answer.seat = seat;
        connection->Answer(*connection->sent.back().seq, answer);
    }
    static NMatchSuccess Success(const std::string& season) {
        NMatchSuccess success;
        success.season = season;
        success.playId = "play-1";
        success.players = std::vector<Player>(4);
        return success;
    }

    MatchService* match = nullptr;
};

TEST_F(MatchServiceTest, AJoinedMatchKeepsTheOverlayUpAndAMatchFoundLoadsTheGameWithTheHandOff) {
    std::vector<int> codes;
    match->StartMatch("s1", MatchType::Default, [&](int code, const JoinMatchResp* answer) {
        codes.push_back(code);
        EXPECT_NE(answer, nullptr);
    });
    EXPECT_EQ(Shown(), std::vector<std::string>{"匹配中"});
    AnswerJoin("s1", MajTablePosition::North);
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(match->_season, "s1");
    EXPECT_EQ(match->_seat, MajTablePosition::North);
    EXPECT_TRUE(LoadingShown());

    Push(Message::Type::N_MATCH_SUCCESS, Success("other season"));
    EXPECT_TRUE(LoadingShown());
    EXPECT_FALSE(Transfer::instance().matchData.has_value());

    Push(Message::Type::N_MATCH_SUCCESS, Success("s1"));
    EXPECT_FALSE(LoadingShown());
    ASSERT_TRUE(Transfer::instance().matchData.has_value());
    EXPECT_EQ(*Transfer::instance().Get<std::string>(TransKey::PLAYID), "play-1");
    EXPECT_EQ(*Transfer::instance().Get<MajTablePosition>(TransKey::SEAT), MajTablePosition::North);
    EXPECT_EQ(Transfer::instance().Get<std::vector<Player>>(TransKey::PLAYERS)->size(), 4u);
    loop.Step(0.25f);
    EXPECT_EQ(loop.ActiveSceneIndex(), static_cast<int>(SceneType::Game));
}

TEST_F(MatchServiceTest, ARefusedJoinHidesTheOverlayAndTellsTheCaller) {
    std::vector<int> codes;
    match->StartMatch("s1", MatchType::Default, [&](int code, const JoinMatchResp* answer) {
        codes.push_back(code);
        EXPECT_EQ(answer, nullptr);
    });
    Error refusal;
    refusal.code = 12001;
    connection->OnMessage(wire::EncodeFrame(*connection->sent.back().seq, Message::Type::ERROR, refusal));
    EXPECT_EQ(codes, std::vector<int>{12001});
    EXPECT_FALSE(LoadingShown());
}

TEST_F(MatchServiceTest, AMatchTimeoutTellsThePlayerAndReturnsToTheHall) {
    Tip::ShowLoading("匹配中", true);
    NMatchTimeout timeout;
    timeout.season = "s1";
    Push(Message::Type::N_MATCH_TIMEOUT, timeout);
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Shown(), std::vector<std::string>{"匹配超时，请重试~"});
    loop.Step(0.25f);
    EXPECT_EQ(loop.ActiveSceneIndex(), static_cast<int>(SceneType::Hall));
}

TEST_F(MatchServiceTest, AMatchFoundAfterItsSceneWasLeftDoesNothing) {
    match->_season = "s1";
    loop.LoadScene(static_cast<int>(SceneType::Hall));
    loop.Step(0.25f);
    Push(Message::Type::N_MATCH_SUCCESS, Success("s1"));
    EXPECT_FALSE(Transfer::instance().matchData.has_value());
    EXPECT_TRUE(log.Contains("CB Not found"));
}

TEST_F(MatchServiceTest, LeavingMatchmakingHidesTheOverlayOrToastsARefusal) {
    Tip::ShowLoading("匹配中", true);
    match->CancelMatch("s1");
    EXPECT_EQ(connection->sent.back().msgType, Message::Type::LEAVE_MATCH_REQ);
    connection->Answer(*connection->sent.back().seq, LeaveMatchResp{});
    EXPECT_FALSE(LoadingShown());

    match->CancelMatch("s1");
    Error refusal;
    refusal.code = 3;
    connection->OnMessage(wire::EncodeFrame(*connection->sent.back().seq, Message::Type::ERROR, refusal));
    EXPECT_EQ(Shown(), std::vector<std::string>{"匹配失败，请稍后重试~"});
}

class PlaybackTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        service = &AddService();
        service->onGameStart = [this](const MajGame& game) { events.push_back("start " + std::to_string(game.turn)); };
        service->onGameUpdate = [this](const std::optional<MajGame>&, const MajGame& game) {
            events.push_back("update " + std::to_string(game.turn));
        };
        loop.Step(0.25f);
        MajService::PlaybackFile = path.string();
    }
    void TearDown() override {
        std::filesystem::remove(path);
        SessionFixture::TearDown();
    }

    static std::vector<uint8_t> Frame(Message::Type type, int32_t turn) {
        GameStateUpdate update;
        update.gameId = "g1";
        update.state = MajGame{};
        update.state->turn = turn;
        return wire::EncodeFrame("r", type, update);
    }
    ReplayFileBuilder Recording() {
        ReplayFileBuilder file;
        file.Record(1, 100, Frame(Message::Type::START_GAME_RESP, 1))
            .Record(2, 101, wire::EncodeFrame("1", Message::Type::PING_REQ, PingReq{}))
            .Record(1, 102, Frame(Message::Type::N_STATE_UPDATE, 2))
            .Record(1, 103, Frame(Message::Type::N_STATE_UPDATE, 3));
        return file;
    }
    void Write(const ReplayFileBuilder& file) { std::ofstream(path, std::ios::binary) << file.Text(); }

    std::filesystem::path path = std::filesystem::temp_directory_path() / "scmj_playback_test.rep";
    MajService* service = nullptr;
    std::vector<std::string> events;
};

TEST_F(PlaybackTest, RecordsOfThePlayerAreReplayedOneEveryThreeSecondsThroughTheSocketDispatch) {
    Write(Recording());
    auto playback = service->Playback();
    EXPECT_EQ(events, std::vector<std::string>{"start 1"});
    Seconds(2.5f);
    EXPECT_EQ(events.size(), 1u);
    // The record of the other position is skipped in the same step.
    Seconds(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "update 2"}));
    Seconds(3.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "update 2", "update 3"}));
    EXPECT_FALSE(playback.IsDone());
    Seconds(3.0f);
    EXPECT_TRUE(playback.IsDone());
    EXPECT_TRUE(log.Contains("PlaybackReader read to end length"));
}

TEST_F(PlaybackTest, PlaybackWaitsForTheSocketToOpen) {
    Write(Recording());
    connection->open = false;
    auto playback = service->Playback();
    Seconds(1.0f);
    EXPECT_TRUE(events.empty());
    connection->open = true;
    loop.Step(0.25f);
    EXPECT_EQ(events, std::vector<std::string>{"start 1"});
}

TEST_F(PlaybackTest, LeavingTheGameSceneStopsThePlaybackBeforeTheNextRecord) {
    Write(Recording());
    service->Playback();
    EXPECT_EQ(events.size(), 1u);
    loop.LoadScene(static_cast<int>(SceneType::Hall));
    Seconds(10.0f);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(log.Count("PlaybackReader: "), 1);
}

TEST_F(PlaybackTest, AFileWithoutAWholeHeaderPlaysNothing) {
    ReplayFileBuilder file;
    file.bytes.resize(300);
    Write(file);
    auto playback = service->Playback();
    EXPECT_TRUE(playback.IsDone());
    EXPECT_TRUE(log.Contains("PlaybackReader _ReadHeader failed"));
    EXPECT_TRUE(events.empty());
}

TEST_F(PlaybackTest, PlaybackModeReplaysTheDownloadedFileAndEndsOnAFailedOrMissingDownload) {
    const std::string recording = Recording().Text();
    std::vector<std::string> asked;
    HttpManager::serve = [&](const std::string& url) {
        asked.push_back(url);
        if (url == "http://127.0.0.1/replay.rep") return std::vector<uint8_t>(recording.begin(), recording.end());
        return std::vector<uint8_t>{};
    };
    MajService::PlaybackUrl = "";
    EXPECT_TRUE(service->PlaybackMode().IsDone());
    MajService::PlaybackUrl = "http://127.0.0.1/missing.rep";
    EXPECT_TRUE(service->PlaybackMode().IsDone());
    EXPECT_TRUE(events.empty());

    MajService::PlaybackUrl = "http://127.0.0.1/replay.rep";
    auto playback = service->PlaybackMode();
    loop.Step(0.25f);
    EXPECT_EQ(events, std::vector<std::string>{"start 1"});
    Seconds(3.0f);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(asked, (std::vector<std::string>{"http://127.0.0.1/missing.rep", "http://127.0.0.1/replay.rep"}));
    HttpManager::serve = nullptr;
    MajService::PlaybackUrl = "";
}

class OverlayTest : public SessionFixture {};

TEST_F(OverlayTest, TheLatencyDisplayPingsFiveSecondsAfterItStartsThenEveryOneAndAHalf) {
    AddService();
    auto& observer = scene().Root().CreateChild("NetworkObserver").AddComponent<NetworkObserver>();
    observer.label = std::make_shared<engine::ui::Text>("delay");
    const auto pings = [this] {
        return std::count_if(connection->sent.begin(), connection->sent.end(),
                             [](const Message& m) { return m.msgType == Message::Type::PING_REQ; });
    };
    Seconds(4.75f);
    EXPECT_EQ(pings(), 0);
    Seconds(0.5f);
    ASSERT_EQ(pings(), 1);
    const auto request = wire::DecodePayload<PingReq>(connection->sent.back());
    connection->Answer(*connection->sent.back().seq, PingResp{request->time});
    const int delay = std::stoi(observer.label->GetText());
    EXPECT_GE(delay, 0);
    EXPECT_LT(delay, 1000);
    Seconds(1.5f);
    EXPECT_EQ(pings(), 2);
}

TEST_F(OverlayTest, TheDebugOverlayShowsTheLastDebugGameIdAndTheFrameRate) {
    auto& overlay = scene().Root().CreateChild("gameidtest").AddComponent<gameidtest>();
    overlay.label = std::make_shared<engine::ui::Text>("gameid");
    loop.Step(0.25f);
    NDebugLog debugLog;
    debugLog.gameId = "g7";
    debugLog.log = "dealt";
    Push(Message::Type::N_DEBUG_LOG, debugLog);
    loop.Step(0.25f);
    EXPECT_EQ(overlay.label->GetText(), "g7: 4/" + std::to_string(loop.TargetFrameRate()));
    EXPECT_TRUE(log.Contains("NDebugLog: NDebugLog(g7, dealt)"));

    scene().Root().FindChild("gameidtest")->Destroy();
    loop.Step(0.25f);
    Push(Message::Type::N_DEBUG_LOG, debugLog);
    EXPECT_TRUE(log.Contains("CB Not found"));
}

}  // namespace
}  // namespace scmj
