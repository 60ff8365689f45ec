// Matchmaking, replay playback, the latency display and the debug overlay in a scene of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ReplayFileFixture.h"
#include "SessionTestSupport.h"
#include "session/MatchService.h"
#include "session/NetworkObserver.h"
#include "session/TransKey.h"
#include "session/gameidtest.h"

namespace scmj {
namespace {

using test::ReplayFileBuilder;
using test::SessionFixture;

// Runs a MatchService in the fixture's scene. The tests play the server: they answer or refuse the
// last request, or push a notice, then look at the overlay, the hand-off in Transfer and the
// active scene.
class MatchServiceTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        match = &scene().Root().CreateChild("MatchService").AddComponent<MatchService>();
        // One frame lets the new component start before a test sends it messages.
        loop.Step(0.25f);
    }
    void AnswerJoin(const std::string& season, MajTablePosition seat) {
        JoinMatchResp answer;
        answer.season = season;
        answer.seat = seat;
        AnswerLast(answer);
    }
    // Only the season varies, because it decides whether the service takes the match. The play id
    // and the four players are fixed so that the hand-off can be checked against them.
    static NMatchSuccess Success(const std::string& season) {
        NMatchSuccess success;
        success.season = season;
        success.playId = "play-1";
        success.players = std::vector<Player>(4);
        return success;
    }

    // Not owned here: the component sits on a node of the scene, so do not use the pointer once
    // that scene has been left.
    MatchService* match = nullptr;
};

TEST_F(MatchServiceTest, AJoinedMatchKeepsTheOverlayUpAndAMatchFoundLoadsTheGameWithTheHandOff) {
    std::vector<int> codes;
    match->StartMatch("s1", MatchType::Default, [&](int code, const JoinMatchResp* answer) {
        codes.push_back(code);
        EXPECT_NE(answer, nullptr);
    });
    EXPECT_EQ(Shown(), std::vector<std::string>{"匹配中"});
    ASSERT_TRUE(WaitSent(Message::Type::JOIN_MATCH_REQ, 1));
    const auto join = wire::DecodePayload<JoinMatchReq>(Sent().back());
    EXPECT_EQ(join->season, std::optional<std::string>("s1"));
    EXPECT_FALSE(join->players.has_value());
    // The season and seat of the answer are kept by the service. The later success is matched
    // against that season, and the seat goes into the hand-off, as the success built here sets
    // none.
    AnswerJoin("s1", MajTablePosition::North);
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(match->_season, "s1");
    EXPECT_EQ(match->_seat, MajTablePosition::North);
    EXPECT_TRUE(LoadingShown());

    // A success for another season is ignored: the overlay stays up and nothing is handed off.
    Push(Message::Type::N_MATCH_SUCCESS, Success("other season"));
    EXPECT_TRUE(LoadingShown());
    EXPECT_FALSE(Transfer::instance().matchData.has_value());

    Push(Message::Type::N_MATCH_SUCCESS, Success("s1"));
    EXPECT_FALSE(LoadingShown());
    ASSERT_TRUE(Transfer::instance().matchData.has_value());
    EXPECT_EQ(*Transfer::instance().Get<std::string>(TransKey::PLAYID), "play-1");
    EXPECT_EQ(*Transfer::instance().Get<MajTablePosition>(TransKey::SEAT), MajTablePosition::North);
    EXPECT_EQ(Transfer::instance().Get<std::vector<Player>>(TransKey::PLAYERS)->size(), 4u);
    // The hand-off is filled as soon as the success arrives, but the scene change is seen only
    // after the next step.
    loop.Step(0.25f);
    EXPECT_EQ(loop.ActiveSceneIndex(), static_cast<int>(SceneType::Game));
}

TEST_F(MatchServiceTest, ARefusedJoinHidesTheOverlayAndTellsTheCaller) {
    std::vector<int> codes;
    match->StartMatch("s1", MatchType::Default, [&](int code, const JoinMatchResp* answer) {
        codes.push_back(code);
        EXPECT_EQ(answer, nullptr);
    });
    // The refusal code reaches the callback unchanged and with a null answer, so a caller must
    // check the pointer or the code before reading the answer.
    RefuseLast(12001);
    EXPECT_EQ(codes, std::vector<int>{12001});
    EXPECT_FALSE(LoadingShown());
}

TEST_F(MatchServiceTest, AMatchTimeoutTellsThePlayerAndReturnsToTheHall) {
    // No join comes first, so the test puts up the overlay that the timeout has to take down.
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
    // Set by hand so that the season would match. If nothing is handed off, it is because the
    // scene was left and not because the season was wrong.
    match->_season = "s1";
    loop.LoadScene(static_cast<int>(SceneType::Hall));
    loop.Step(0.25f);
    Push(Message::Type::N_MATCH_SUCCESS, Success("s1"));
    EXPECT_FALSE(Transfer::instance().matchData.has_value());
    // The message did arrive and was dispatched, but no handler was left for it.
    EXPECT_TRUE(log.Contains("CB Not found"));
}

// The last of four players to join is matched at once: the success can come in the first frame
// of the waiting scene, before its components start.
TEST_F(MatchServiceTest, AMatchFoundInTheFirstFrameOfTheWaitingSceneStillLoadsTheGame) {
    loop.RegisterScene(static_cast<int>(SceneType::Match), [](engine::Scene& waiting) {
        waiting.Root().CreateChild("Match").AddComponent<MatchService>();
    });
    // Here season and seat come to the service through the hand-off between scenes, not through a
    // join answer.
    TransData handed;
    handed[TransKey::SEASON] = std::string("s1");
    handed[TransKey::SEAT] = MajTablePosition::West;
    Transfer::instance().SetData(std::move(handed));
    loop.LoadScene(static_cast<int>(SceneType::Match));
    // Posted rather than pushed at once, so that the success arrives inside the step that brings
    // up the waiting scene.
    loop.Post([this] { Push(Message::Type::N_MATCH_SUCCESS, Success("s1")); });
    loop.Step(1.0f / 60);
    ASSERT_TRUE(Transfer::instance().matchData.has_value());
    // The seat handed to the waiting scene must survive into the hand-off for the game, since the
    // success does not carry one here.
    EXPECT_EQ(*Transfer::instance().Get<MajTablePosition>(TransKey::SEAT), MajTablePosition::West);
    loop.Step(1.0f / 60);
    EXPECT_EQ(loop.ActiveSceneIndex(), static_cast<int>(SceneType::Game));
}

TEST_F(MatchServiceTest, LeavingMatchmakingHidesTheOverlayOrToastsARefusal) {
    Tip::ShowLoading("匹配中", true);
    match->CancelMatch("s1");
    ASSERT_TRUE(WaitSent(Message::Type::LEAVE_MATCH_REQ, 1));
    EXPECT_EQ(wire::DecodePayload<LeaveMatchReq>(Sent().back())->season, std::optional<std::string>("s1"));
    AnswerLast(LeaveMatchResp{});
    EXPECT_FALSE(LoadingShown());

    // The overlay is already down after the first leave, so the refusal's toast is the only text
    // expected.
    match->CancelMatch("s1");
    RefuseLast(3);
    EXPECT_EQ(Shown(), std::vector<std::string>{"匹配失败，请稍后重试~"});
}

// Plays recorded files through a MajService and notes each start or update with the turn of its
// game, so that events shows both which records were replayed and in what order.
class PlaybackTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        service = &AddService();
        service->onGameStart.Add([this](const MajGame& game) { events.push_back("start " + std::to_string(game.turn)); });
        service->onGameUpdate.Add([this](const std::optional<MajGame>&, const MajGame& game) {
            events.push_back("update " + std::to_string(game.turn));
        });
        loop.Step(0.25f);
        // PlaybackFile is static and outlives the service, so SetUp points it at this test's own
        // folder each time.
        MajService::PlaybackFile = path.string();
    }

    // The turn is the mark by which a record is recognised in events: turn 2 in a state update
    // appears as "update 2".
    static std::vector<uint8_t> Frame(Message::Type type, int32_t turn) {
        GameStateUpdate update;
        update.gameId = "g1";
        update.state = MajGame{};
        update.state->turn = turn;
        return wire::EncodeFrame("r", type, update);
    }
    // Three records belong to position 1 and one to position 2. The recorded times lie only 1
    // apart and do not set the pace; playback waits three seconds between records whatever they
    // say.
    ReplayFileBuilder Recording() {
        ReplayFileBuilder file;
        file.Record(1, 100, Frame(Message::Type::START_GAME_RESP, 1))
            .Record(2, 101, wire::EncodeFrame("1", Message::Type::PING_REQ, PingReq{}))
            .Record(1, 102, Frame(Message::Type::N_STATE_UPDATE, 2))
            .Record(1, 103, Frame(Message::Type::N_STATE_UPDATE, 3));
        return file;
    }
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // playback opens it.
    void Write(const ReplayFileBuilder& file) { std::ofstream(path, std::ios::binary) << file.Text(); }

    std::filesystem::path path = folder / "game.rep";
    MajService* service = nullptr;
    std::vector<std::string> events;
};

TEST_F(PlaybackTest, RecordsOfThePlayerAreReplayedOneEveryThreeSecondsThroughTheSocketDispatch) {
    Write(Recording());
    auto playback = service->Playback();
    // The first record is replayed inside the call itself, before a frame has passed.
    EXPECT_EQ(events, std::vector<std::string>{"start 1"});
    Seconds(2.5f);
    EXPECT_EQ(events.size(), 1u);
    // The record of the other position is skipped in the same step.
    Seconds(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "update 2"}));
    Seconds(3.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "update 2", "update 3"}));
    EXPECT_FALSE(playback.IsDone());
    // Checks fall between the beats: 3.5 s is past the record due at 3, 6.5 s past the one due at
    // 6. After the last record playback still waits its three seconds, so the end of the file is
    // found only at 9, before this check at 9.5.
    Seconds(3.0f);
    EXPECT_TRUE(playback.IsDone());
    EXPECT_TRUE(log.Contains("PlaybackReader read to end length"));
}

TEST_F(PlaybackTest, PlaybackWaitsForTheSocketToOpen) {
    Write(Recording());
    peer.Stop();
    // The connection learns of the stop only as frames run, so playback must not start before it
    // sees the socket closed.
    ASSERT_TRUE(Pump([this] { return !connection->IsOpen(); }));
    // The service's own handler for a reopened socket stays; the wait's goes with the wait.
    const std::size_t handlers = connection->onOpen.Count();
    auto playback = service->Playback();
    Seconds(1.0f);
    EXPECT_TRUE(events.empty());
    peer.Start();
    ASSERT_TRUE(Pump([this] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"start 1"});
    EXPECT_EQ(connection->onOpen.Count(), handlers);
}

TEST_F(PlaybackTest, LeavingTheGameSceneStopsThePlaybackBeforeTheNextRecord) {
    Write(Recording());
    engine::Spawn(service->Playback());
    EXPECT_EQ(events.size(), 1u);
    loop.LoadScene(static_cast<int>(SceneType::Hall));
    // Long enough for the beats at 3, 6 and 9 seconds, so a playback still running would have
    // replayed both remaining records.
    Seconds(10.0f);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(log.Count("PlaybackReader: "), 1);
}

TEST_F(PlaybackTest, AFileWithoutAWholeHeaderPlaysNothing) {
    ReplayFileBuilder file;
    // 300 of the 512 header bytes: the open fails and playback is done at once, without waiting
    // for a frame.
    file.bytes.resize(300);
    Write(file);
    auto playback = service->Playback();
    EXPECT_TRUE(playback.IsDone());
    EXPECT_TRUE(log.Contains("PlaybackReader _ReadHeader failed"));
    EXPECT_TRUE(events.empty());
}

TEST_F(PlaybackTest, PlaybackModeReplaysTheDownloadedFileAndEndsOnAFailedOrMissingDownload) {
    {
        std::lock_guard lock(sentMutex);  // the peer serves the files from its own thread
        files["/replay.rep"] = Recording().Text();
    }
    MajService::PlaybackUrl = "";
    EXPECT_TRUE(service->PlaybackMode().IsDone());
    MajService::PlaybackUrl = peer.HttpBase() + "/missing.rep";
    auto missing = service->PlaybackMode();
    // The download needs frames to finish. A missing file ends the playback without raising an
    // event.
    ASSERT_TRUE(Pump([&] { return missing.IsDone(); }));
    EXPECT_TRUE(events.empty());

    MajService::PlaybackUrl = peer.HttpBase() + "/replay.rep";
    auto playback = service->PlaybackMode();
    ASSERT_TRUE(Pump([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"start 1"});
    // Passes just one three-second beat, so one further record is due.
    Seconds(3.25f);
    EXPECT_EQ(events.size(), 2u);
    MajService::PlaybackUrl = "";
}

class OverlayTest : public SessionFixture {};

TEST_F(OverlayTest, TheLatencyDisplayPingsFiveSecondsAfterItStartsThenEveryOneAndAHalf) {
    AddService();
    auto& observer = scene().Root().CreateChild("NetworkObserver").AddComponent<NetworkObserver>();
    // Set before the first frame, so the component already has its label when it starts.
    observer.label = std::make_shared<engine::ui::Text>("delay");
    // seq goes up with each request sent, so it counts pings as long as nothing else is sent in
    // this test.
    const auto pings = [this] { return connection->seq; };
    Seconds(4.75f);
    EXPECT_EQ(pings(), 0);
    // Taken before the frames that send the ping, so the measured wait covers the whole round trip
    // and is an upper bound for it.
    const auto beforePing = std::chrono::steady_clock::now();
    Seconds(0.5f);
    EXPECT_EQ(pings(), 1);
    // The peer sends the stamp back; the label shows the round trip. Frames of no length while
    // the answer travels, so the ping's second of frame time does not run out meanwhile.
    ASSERT_TRUE(Pump([&] { return !observer.label->GetText().empty(); }, 0.0f));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - beforePing);
    const int delay = std::stoi(observer.label->GetText());
    EXPECT_GE(delay, 0);
    // Rounding can make the shown delay larger than the wait: stamps of 10.9 and 13.1 ms cut to 10
    // and 13 give 3, while the 2.2 ms between them are cut to 2.
    EXPECT_LE(delay, waited.count() + 2) << "no longer than the test waited for it (stamps are whole milliseconds)";
    // The frame clock stood still at 5.25 s during the wait. This brings it to 6.75 s, past the
    // second ping due at 6.5.
    Seconds(1.5f);
    EXPECT_EQ(pings(), 2);

    // Unanswered, a ping ends as -1 once its second is over.
    answerPings = false;
    observer.label->SetText("");
    // Reaches 8.25 s, past the ping due at 8. The quarter-second frames that follow then use up
    // the second it may wait for an answer.
    Seconds(1.5f);
    ASSERT_TRUE(Pump([&] { return observer.label->GetText() == "-1"; }, 0.25f));
}

TEST_F(OverlayTest, TheLatencyDisplayStopsPingingWhenTheServiceOrTheDisplayGoes) {
    // Runs the same check twice with the order of destruction swapped, so that each side is once
    // the first to go while the other lives on.
    for (const std::string gone : {"service", "display"}) {
        auto& service = AddService();
        auto& observer = scene().Root().CreateChild("NetworkObserver").AddComponent<NetworkObserver>();
        // The connection outlives both rounds and keeps counting, so each round compares with its
        // own starting value.
        const int32_t before = connection->seq;
        Seconds(5.25f);
        EXPECT_EQ(connection->seq, before + 1) << gone;
        engine::Node& first = gone == "service" ? service.GetNode() : observer.GetNode();
        engine::Node& second = gone == "service" ? observer.GetNode() : service.GetNode();
        first.Destroy();
        // Two more pings, at 6.5 and 8 seconds, would fall into this time if the display were
        // still pinging.
        Seconds(3.0f);
        EXPECT_EQ(connection->seq, before + 1) << gone;
        // Clears away the survivor too, so that the next round does not start with two services or
        // two displays.
        second.Destroy();
        loop.Step(0.25f);
    }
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
    // The 4 is the measured rate: a step of 0.25 s makes 1 / 0.25 = 4 frames a second. The number
    // after the slash is the loop's target rate.
    EXPECT_EQ(overlay.label->GetText(), "g7: 4/" + std::to_string(loop.TargetFrameRate()));
    EXPECT_TRUE(log.Contains("NDebugLog: NDebugLog(g7, dealt)"));

    // Once the overlay is gone its handler must be gone too, or the next push would reach a
    // destroyed component.
    scene().Root().FindChild("gameidtest")->Destroy();
    loop.Step(0.25f);
    Push(Message::Type::N_DEBUG_LOG, debugLog);
    EXPECT_TRUE(log.Contains("CB Not found"));
}

}  // namespace
}  // namespace scmj
