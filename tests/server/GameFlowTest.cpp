/*
 * Plays whole games against a running server, through its HTTP API and a game socket, and checks
 * what players are told and what the server keeps. A test sets config first, then calls Start(),
 * gets a token for each player and connects. Requests are paired with their answers by the value
 * Send returns, while messages the server pushes are awaited by type. PlayToGameOver carries a
 * game to its end, after which the tests look at the store, the hub, the HTTP answers, the
 * captured log or the replay file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "server/ApiCodes.h"
#include "server/GameHub.h"
#include "server/GameRoom.h"
#include "model/hand/HandEvaluator.h"
#include "server/ServerLog.h"
#include "support/LogCapture.h"
#include "support/MatchSteps.h"
#include "support/ServerFixture.h"
#include "support/TablePlayer.h"

namespace scmj::server::testing {
namespace {

// Several tests name a local variable log for the result of PlayToGameOver, which hides the
// captured log below from that point on. Server log lines have to be awaited before that local is
// declared.
class GameFlowTest : public ServerTest {
protected:
    // The socket sits behind a pointer so that a Seat can be returned and moved into a vector
    // while the GameSocket itself stays at one address.
    struct Seat {
        std::string token;
        std::unique_ptr<GameSocket> socket = std::make_unique<GameSocket>();
    };
    // The log level is set through a free function and not through this fixture's config, so a
    // test that raised it to debug gets it put back here, once the base class has torn down.
    void TearDown() override {
        ServerTest::TearDown();
        SetLogLevel("info");
    }

    // Logs `id` in and opens its socket. Connect's result counts as true on failure, hence
    // EXPECT_FALSE. It cannot be an ASSERT, because gtest's fatal assertions return without a
    // value and this function returns a Seat.
    Seat Connect(const std::string& id) {
        Seat seat;
        seat.token = MockToken(port, id);
        EXPECT_FALSE(seat.socket->Connect(port, seat.token));
        return seat;
    }

    // The server's lines while the test's server lives.
    LogCapture log;

    // Polls until `done` holds or `limit` has passed; whether it holds.
    static bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
        // A steady clock keeps the limit right when the system time is changed.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is tried before the deadline is looked at, so it is tested at least once
        // even with a limit of zero.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The season's online count as the season list shows it; -1 when it is not listed.
    int32_t Online(const std::string& token, const std::string& rule, const std::string& season) {
        auto seasons = Get(port, "/api/v1/seasons?rule=" + rule + "&token=" + token).Data<SeasonResponse>();
        for (const SeasonModel& listed : *seasons.list)
            if (listed.id == season) return listed.online;
        // Differs from 0 on purpose: a season missing from the list then fails a check for an
        // empty season instead of passing it.
        return -1;
    }
};

// Each test runs in a process of its own, so nothing has evaluated a hand before this start.
TEST_F(GameFlowTest, TheHandEvaluatorIsReadyBeforeTheFirstHand) {
    Start();
    // Nothing is awaited between Start() and this check, so the preparation has to be finished by
    // the time Start() returns.
    EXPECT_TRUE(rules::HandEvaluator::Prepared());
}

TEST_F(GameFlowTest, ComputerPlayersFillTheTableAfterTheWait) {
    Start();
    Seat alice = Connect("alice");
    // Starts at a value the test does not expect, so the check for East passes only if Match has
    // written the seat.
    MajTablePosition seat = MajTablePosition::Center;
    NMatchSuccess match = Match(*alice.socket, "scmj-1", &seat);
    EXPECT_EQ(seat, MajTablePosition::East);
    EXPECT_EQ(match.season, "scmj-1");
    // An ASSERT, since the lines below dereference these fields and a missing one would crash the
    // test instead of failing it.
    ASSERT_TRUE(match.playId && match.players && match.seasonInfo);
    EXPECT_EQ(match.seasonInfo->rule, "scmj");
    ASSERT_EQ(match.players->size(), 4u);
    int bots = 0;
    for (const Player& player : *match.players) {
        ASSERT_TRUE(player.user && player.user->id && player.balance);
        // Searching backwards from position 0 can match only at the start, so "bot-7" counts and
        // "robot-7" does not.
        if (player.user->id->rfind("bot-", 0) == 0) ++bots;
        if (player.user->id == "alice") {
            EXPECT_EQ(player.seat, MajTablePosition::East);
            EXPECT_EQ(*player.balance, DisplayBalance(config.startingBeans));
        }
    }
    // Four seats less alice leaves three for the computer.
    EXPECT_EQ(bots, 3);
}

TEST_F(GameFlowTest, TheLevelListsJoinOfTheLevelFamilyPlaysTheUnlockedLevel) {
    Start();
    Seat alice = Connect("alice");
    const int64_t account = server->GetStore().AccountByUserId("alice").id;
    // Sixteen games played unlock the second level.
    for (int i = 0; i < 16; ++i) server->GetStore().AddResult(account, false, 0, 0, 0);
    // The player hears of its match under the family's name, as its join asked.
    NMatchSuccess match = Match(*alice.socket, "room1");
    EXPECT_EQ(match.season, "room1");
    ASSERT_TRUE(match.seasonInfo);
    EXPECT_EQ(match.seasonInfo->id, "room1-2");
    EXPECT_EQ(match.seasonInfo->level, 2);
    Ready(*alice.socket, match);
    auto log = PlayToGameOver(*alice.socket);
    ASSERT_TRUE(log.over);
    // The 16 results added by hand plus the game just played make 17, so a game under the family's
    // name still counts once for the account.
    EXPECT_EQ(Get(port, "/api/v1/combat/profile?token=" + alice.token).Data<scmj::CombatProfile>().total, 17);
    auto round = Get(port, "/api/v1/combat/round?gameId=" + log.gameId + "&token=" + alice.token);
    EXPECT_EQ(round.Code(), 0);
    // The next game asks the family again.
    EXPECT_EQ(Match(*alice.socket, "room1").seasonInfo->id, "room1-2");
}

TEST_F(GameFlowTest, HumansInOneSeasonShareATableOnDifferentSeats) {
    // Leaves time for four people to join one after another before the computer would take the
    // open seats.
    config.botWait = std::chrono::milliseconds(2000);
    Start();
    std::vector<Seat> seats;
    std::set<MajTablePosition> taken;
    for (const char* id : {"p1", "p2", "p3", "p4"}) {
        seats.push_back(Connect(id));
        JoinMatchReq join;
        join.season = "scmj-2";
        // Each join is answered before the next player connects, so every later player joins a
        // table where the earlier seats are already given out.
        auto joined = PayloadOf<JoinMatchResp>(seats.back().socket->Await(seats.back().socket->Send(Message::Type::JOIN_MATCH_REQ, join)));
        taken.insert(joined.seat);
    }
    // The set drops duplicates, so a size of 4 means that no two players were given the same seat.
    EXPECT_EQ(taken.size(), 4u);
    std::set<std::string> plays;
    for (Seat& seat : seats) {
        auto match = PayloadOf<NMatchSuccess>(seat.socket->AwaitType(Message::Type::N_MATCH_SUCCESS));
        plays.insert(*match.playId);
        for (const Player& player : *match.players) EXPECT_NE(player.user->id->rfind("bot-", 0), 0u);
    }
    // One distinct play id over all four notices means one shared table.
    EXPECT_EQ(plays.size(), 1u);
}

TEST_F(GameFlowTest, JoiningIsRefusedForUnknownSeasonsBalancesOutOfRangeAndTwice) {
    // Ten beans are too few for scmj-1 but enough for room1-1, so one balance serves both the
    // refused and the accepted join.
    config.startingBeans = 10;
    // Keeps the wait for room1-1 open, so that the second join for it meets a player who is still
    // waiting.
    config.botWait = std::chrono::milliseconds(5000);
    Start();
    Seat alice = Connect("alice");
    // Returns the error code of the answer, or 0 when the join was accepted.
    auto refusal = [&](const std::string& season) {
        JoinMatchReq join;
        join.season = season;
        Message answer = alice.socket->Await(alice.socket->Send(Message::Type::JOIN_MATCH_REQ, join));
        return answer.msgType == Message::Type::ERROR ? wire::Decode<Error>(*answer.Payload).code : 0;
    };
    EXPECT_EQ(refusal("nope"), codes::UnknownSeason);
    EXPECT_EQ(refusal("scmj-1"), codes::BalanceOutOfRange);
    EXPECT_EQ(refusal("room1-1"), 0);
    EXPECT_EQ(refusal("room1-1"), codes::AlreadyMatching);
    PlayReadyReq ready;
    ready.playId = "unknown";
    // The play id belongs to no match, and the request must be answered with an error rather than
    // passed over in silence.
    Message answer = alice.socket->Await(alice.socket->Send(Message::Type::KEEP_MATCH_REQ, ready));
    ASSERT_EQ(answer.msgType, Message::Type::ERROR);
    EXPECT_EQ(wire::Decode<Error>(*answer.Payload).code, codes::UnknownPlay);
}

TEST_F(GameFlowTest, LeavingCancelsTheWait) {
    config.botWait = std::chrono::milliseconds(300);
    Start();
    Seat alice = Connect("alice");
    const JoinMatchReq join = JoinOf("scmj-1");
    alice.socket->Await(alice.socket->Send(Message::Type::JOIN_MATCH_REQ, join));
    const LeaveMatchReq leave{join.season};
    EXPECT_NE(alice.socket->Await(alice.socket->Send(Message::Type::LEAVE_MATCH_REQ, leave)).msgType, Message::Type::ERROR);
    // A message that should not come can only be checked by waiting past its time. 700 ms is more
    // than twice the 300 ms after which the computer would have filled the table.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    for (const Message& message : alice.socket->Received()) EXPECT_NE(message.msgType, Message::Type::N_MATCH_SUCCESS);
    // And the player may join again.
    EXPECT_EQ(Match(*alice.socket, "scmj-1").players->size(), 4u);
}

TEST_F(GameFlowTest, AWaitWithoutComputerPlayersEndsInAMatchTimeout) {
    // With no computer players a lone player can never fill the table, so the wait can end only
    // through matchTimeout.
    config.botsFillSeats = false;
    config.matchTimeout = std::chrono::milliseconds(200);
    Start();
    Seat alice = Connect("alice");
    JoinMatchReq join;
    join.season = "scmj-1";
    alice.socket->Await(alice.socket->Send(Message::Type::JOIN_MATCH_REQ, join));
    auto timeout = PayloadOf<NMatchTimeout>(alice.socket->AwaitType(Message::Type::N_MATCH_TIMEOUT));
    EXPECT_EQ(timeout.season, "scmj-1");
}

TEST_F(GameFlowTest, AGameIsPlayedToItsEndWithMaskedSnapshotsAndItsResultKept) {
    config.replayDirectory = folder / "replays";
    Start();
    Seat alice = Connect("alice");
    JoinAndReady(*alice.socket, "scmj-1");

    // The first snapshot: an option changed by the client is refused with a reason.
    Message start = alice.socket->AwaitType(Message::Type::START_GAME_RESP);
    auto first = PayloadOf<GameStateUpdate>(start);
    ASSERT_TRUE(first.state && first.gameId);
    EXPECT_EQ(first.state->playerPosition, MajTablePosition::East);
    // The first snapshot offers options only if alice has a decision to make at once. The three
    // submissions below depend on that, and so does the count of recorded frames at the end of the
    // test.
    if (first.state->options && !first.state->options->empty()) {
        SubmitOptionReq forged;
        forged.gameId = first.gameId;
        forged.option = first.state->options->front();
        // Moves the option to a turn that the server did not offer, while the rest of it stays
        // genuine.
        forged.option->turn += 100;
        auto answer = PayloadOf<SubmitOptionResp>(alice.socket->Await(alice.socket->Send(Message::Type::SUBMIT_OPTION_REQ, forged)));
        EXPECT_FALSE(answer.success);
        EXPECT_TRUE(answer.msg && !answer.msg->empty());
        // Puts the genuine option back, so that the game id is the only thing wrong with the
        // second submission.
        forged.option = first.state->options->front();
        forged.gameId = "another-game";
        EXPECT_FALSE(PayloadOf<SubmitOptionResp>(alice.socket->Await(alice.socket->Send(Message::Type::SUBMIT_OPTION_REQ, forged))).success);
        SubmitOptionReq real;
        real.gameId = first.gameId;
        real.option = rules::BotPolicy::Choose(*first.state);
        ASSERT_TRUE(real.option);
        // Accepted after two refusals, which shows that a refused submission does not use up the
        // decision.
        EXPECT_TRUE(PayloadOf<SubmitOptionResp>(alice.socket->Await(alice.socket->Send(Message::Type::SUBMIT_OPTION_REQ, real))).success);
    }
    // The test has already awaited the first snapshot itself, so the callback fills in the game id
    // and seat that PlayToGameOver would otherwise lack.
    auto log = PlayToGameOver(*alice.socket, [&](const Message&, PlayLog& l) {
        l.gameId = *first.gameId;
        l.seat = first.state->playerPosition;
        return true;
    });
    ASSERT_TRUE(log.over);
    EXPECT_EQ(log.over->gameId, *first.gameId);
    ASSERT_TRUE(log.over->reviews && log.over->players);
    EXPECT_EQ(log.over->reviews->size(), 4u);
    EXPECT_EQ(log.over->players->size(), 4u);
    int64_t settled = 0;
    for (const CombatRecord& record : *log.over->reviews) {
        EXPECT_EQ(record.gameId, *first.gameId);
        EXPECT_EQ(record.prop, PropType::Bean);
        // Amounts travel as text and are signed. A winner's 300 and three losses of -100 add up to
        // 0, for example.
        settled += std::stoll(*record.settle);
    }
    EXPECT_EQ(settled, 0) << "what is won is what is lost";
    // Every change of the account's balance is a line of the game's ledger.
    int64_t account = server->GetStore().AccountByUserId("alice").id, played = 0;
    for (const LedgerRow& row : server->GetStore().Ledger(*first.gameId))
        if (row.account == account && row.kind == "play") played += row.amount;
    EXPECT_EQ(server->GetStore().Balance(account, 2), config.startingBeans + played);

    // Statistics, the stored result and the replay of the seat.
    auto stats = Get(port, "/api/v1/combat/profile?token=" + alice.token).Data<scmj::CombatProfile>();
    EXPECT_EQ(stats.total, 1);
    auto round = Get(port, "/api/v1/combat/round?gameId=" + *first.gameId + "&token=" + alice.token);
    ASSERT_EQ(round.Code(), 0);
    EXPECT_EQ(round.Data<GameOver>().reviews->size(), 4u);
    // Eve had no seat in this game, so its result is hidden from her as if it did not exist.
    EXPECT_EQ(Get(port, "/api/v1/combat/round?gameId=" + *first.gameId + "&token=" + MockToken(port, "eve")).Code(), codes::NotFound);
    EXPECT_TRUE(Get(port, "/api/v1/game/playing?token=" + alice.token).Data<GamePlayingData>().list->empty());

    // The replay is opened only after the server has stopped, so it is not read while the game may
    // still be being recorded.
    server->Stop();
    std::ifstream replay(folder / "replays" / (*first.gameId + "-East.replay"), std::ios::binary);
    ASSERT_TRUE(replay);
    std::string header(512, '\0');
    replay.read(header.data(), 512);
    EXPECT_NE(header.find("game=" + *first.gameId), std::string::npos);
    EXPECT_NE(header.find("seat=East"), std::string::npos);
    // The seed must not appear in a file that holds one seat's view of the game.
    EXPECT_EQ(header.find("seed"), std::string::npos);
    // Counts the records by their pos value. The checks below show that 1 marks frames sent to the
    // player and 2 marks frames received from them; message types are counted only for the former.
    std::map<uint32_t, int> byPos;
    std::map<Message::Type, int> sent;
    for (;;) {
        uint8_t head[16];
        // A short read ends the loop, which is how the end of the file is noticed.
        if (!replay.read(reinterpret_cast<char*>(head), 16)) break;
        // Bytes 0 to 3 hold the length, lowest byte first: 44, 1, 0, 0 gives 44 + 256 = 300. The
        // length also covers the 12 bytes of this head that follow it, so 288 bytes of payload
        // remain. The cast keeps a top byte of 128 or more from overflowing a signed int.
        uint32_t length = head[0] | head[1] << 8 | head[2] << 16 | uint32_t(head[3]) << 24;
        uint32_t pos = head[12] | head[13] << 8 | head[14] << 16 | uint32_t(head[15]) << 24;
        // Below 12 the unsigned subtraction for the payload size would wrap around to a huge
        // number.
        ASSERT_GE(length, 12u);
        // Stops a misread length from causing a huge allocation and from throwing the rest of the
        // walk out of step.
        ASSERT_LE(length, 12u + 20000u);
        std::vector<uint8_t> payload(length - 12);
        ASSERT_TRUE(replay.read(reinterpret_cast<char*>(payload.data()), payload.size()));
        Message message = wire::UnwrapFrame(payload).message;
        byPos[pos]++;
        if (pos == 1) sent[message.msgType]++;
    }
    EXPECT_GT(byPos[2], 0);
    EXPECT_EQ(sent[Message::Type::START_GAME_RESP], 1);
    EXPECT_EQ(sent[Message::Type::N_GAME_OVER], 1);
    EXPECT_EQ(sent[Message::Type::N_STATE_UPDATE], log.snapshots);
    // PlayToGameOver counts only its own submissions. The three sent by hand above, two of them
    // refused, are recorded as well, so 20 submitted would mean 23 records.
    EXPECT_EQ(byPos[2], log.submitted + (first.state->options && !first.state->options->empty() ? 3 : 0));
}

TEST_F(GameFlowTest, ADroppedPlayerIsPlayedForAndResumesOnANewSocket) {
    // The game has to be still running when alice returns, and a pause for the computer's
    // decisions stretches it.
    config.botThink = std::chrono::milliseconds(15);
    Start();
    Seat alice = Connect("alice");
    JoinAndReady(*alice.socket, "scmj-1");
    auto first = PayloadOf<GameStateUpdate>(alice.socket->AwaitType(Message::Type::START_GAME_RESP));
    SetLogLevel("debug");
    alice.socket->Drop();
    // The server sees the drop and the computer takes at least one decision in the player's place
    // before the player comes back.
    const int64_t account = server->GetStore().AccountByUserId("alice").id;
    // The drop reaches the server some time after Drop() returns, so the hub is polled until it
    // has noticed.
    ASSERT_TRUE(WaitFor([&] { return !server->Hub().Connected(account); }, std::chrono::seconds(30)));
    ASSERT_NE(log.AwaitLine([&](const std::string& line) {
        return line.find("account " + std::to_string(account) + " played by the computer") != std::string::npos;
    }, std::chrono::seconds(30)), "");

    GameSocket again;
    ASSERT_FALSE(again.Connect(port, alice.token));
    auto playing = Get(port, "/api/v1/game/playing?token=" + alice.token).Data<GamePlayingData>();
    ASSERT_EQ(playing.list->size(), 1u);
    EXPECT_EQ(playing.list->front().gameId, first.gameId);
    // The new socket is connected before this request, because the resume notice is then awaited
    // on that socket.
    auto resumed = Post(port, "/api/v1/game/resume?token=" + alice.token);
    ASSERT_EQ(resumed.Code(), 0);
    auto info = resumed.Data<GamePlayingInfo>();
    EXPECT_EQ(info.gameId, first.gameId);
    EXPECT_EQ(info.seasonId, "scmj-1");

    auto resume = PayloadOf<NMatchResume>(again.AwaitType(Message::Type::N_MATCH_RESUME));
    EXPECT_EQ(resume.gameId, first.gameId);
    EXPECT_EQ(resume.realSeat, MajTablePosition::East);
    ASSERT_TRUE(resume.players && resume.seasonInfo);
    EXPECT_EQ(resume.players->size(), 4u);
    EXPECT_EQ(resume.seasonInfo->id, "scmj-1");

    // The turn alice saw before the drop, kept to show that the game went on without her.
    int32_t lastTurn = first.state->turn;
    auto log = PlayToGameOver(again, [&](const Message& message, PlayLog& l) {
        // An empty game id marks the first call. It is filled from the old socket's snapshot, as
        // the start of the game was not sent on this one.
        if (l.gameId.empty()) {
            l.gameId = *first.gameId;
            l.seat = MajTablePosition::East;
        }
        if (message.msgType == Message::Type::N_STATE_UPDATE && l.snapshots == 0) {
            // The first snapshot on the new socket carries the game on from where it is now.
            auto update = PayloadOf<GameStateUpdate>(message);
            EXPECT_GT(update.state->turn, lastTurn);
        }
        return true;
    }, true);
    EXPECT_GT(log.snapshots, 0);
    ASSERT_TRUE(log.over);
    EXPECT_EQ(log.over->gameId, first.gameId);
}

// A player's first decision of a game waits the deal's time on top of its limit: the client starts
// that decision's clock once it has shown the deal.
TEST_F(GameFlowTest, TheFirstDecisionWaitsTheDealsTimeLongerThanItsLimit) {
    // Limit and deal time together give about 3 seconds. The check asks for only 2, which leaves
    // room for the snapshot's way to the client, yet a wait of the limit alone, about 1 second,
    // still fails it.
    config.turnTimeout = std::chrono::milliseconds(1000);
    config.dealTime = std::chrono::milliseconds(2000);
    Start();
    SetLogLevel("debug");
    Seat alice = Connect("alice");
    const int64_t account = server->GetStore().AccountByUserId("alice").id;
    JoinAndReady(*alice.socket, "scmj-1");
    alice.socket->AwaitType(Message::Type::START_GAME_RESP);
    const auto dealt = std::chrono::steady_clock::now();
    // Alice never answers her decision, so the line appears once her time has run out and the
    // computer plays for her.
    ASSERT_NE(log.AwaitLine([&](const std::string& line) {
        return line.find("account " + std::to_string(account) + " played by the computer") != std::string::npos;
    }, std::chrono::seconds(30)), "");
    // Its limit alone would have run out a second after the deal.
    EXPECT_GE(std::chrono::steady_clock::now() - dealt, std::chrono::milliseconds(2000));
}

TEST_F(GameFlowTest, ALeaveRightAfterAJoinAlwaysCancelsIt) {
    config.botWait = std::chrono::milliseconds(5000);
    Start();
    Seat alice = Connect("alice");
    const JoinMatchReq join = JoinOf("scmj-1");
    const LeaveMatchReq leave{join.season};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Both requests are sent before either answer is awaited, so the leave can reach the
        // server while the join is still being handled.
        std::string joined = alice.socket->Send(Message::Type::JOIN_MATCH_REQ, join);
        std::string left = alice.socket->Send(Message::Type::LEAVE_MATCH_REQ, leave);
        // Had the leave of the round before been lost, this join would be refused because alice
        // was still waiting.
        ASSERT_EQ(alice.socket->Await(joined).msgType, Message::Type::JOIN_MATCH_REQ) << "the last leave was not taken";
        ASSERT_NE(alice.socket->Await(left).msgType, Message::Type::ERROR);
    }
    auto seasons = Get(port, "/api/v1/seasons?rule=scmj&token=" + alice.token).Data<SeasonResponse>();
    // After ten rounds no season may still count her, which would show a join that outlived its
    // leave.
    for (const SeasonModel& season : *seasons.list) EXPECT_EQ(season.online, 0) << *season.id;
}

TEST_F(GameFlowTest, APlayerWhoDropsRightAfterJoiningIsNotLeftWaiting) {
    config.botWait = std::chrono::milliseconds(5000);
    Start();
    std::string token = MockToken(port, "alice");
    int64_t account = server->GetStore().AccountByUserId("alice").id;
    const JoinMatchReq join = JoinOf("scmj-1");
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        JoinAndDrop(*server, port, token, join);
        // Without this wait the new socket could connect before the old one's drop was handled,
        // and the round would test something else.
        ASSERT_TRUE(WaitFor([&] { return !server->Hub().Connected(account); }, std::chrono::seconds(5)));
        GameSocket again;
        ASSERT_FALSE(again.Connect(port, token));
        ASSERT_EQ(again.Await(again.Send(Message::Type::JOIN_MATCH_REQ, join)).msgType, Message::Type::JOIN_MATCH_REQ)
            << "the dropped socket's join was still waiting";
        // Ends the wait of this round, so the next one starts with a player who is not waiting
        // anywhere.
        again.Await(again.Send(Message::Type::LEAVE_MATCH_REQ, LeaveMatchReq{join.season}));
    }
}

TEST_F(GameFlowTest, ATableFormedAsAPlayerDropsPlaysTheSeatForThem) {
    // Tables form at once; a seat nobody plays would wait a minute a turn.
    config.botWait = std::chrono::milliseconds(0);
    config.readyLimit = std::chrono::milliseconds(100);
    // A single turn of 60 seconds outlasts the 30 seconds this test waits, so a seat left to its
    // timeouts is sure to be noticed.
    config.turnTimeout = std::chrono::milliseconds(60000);
    Start();
    std::string token = MockToken(port, "alice");
    const int64_t account = server->GetStore().AccountByUserId("alice").id;
    const JoinMatchReq join = JoinOf("scmj-1");
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        JoinAndDrop(*server, port, token, join);
        // Whether the join was taken back or a table formed first, the player is soon free again:
        // a table's seat is played by the computer to the end.
        WaitFor([&] { return !server->Hub().Seated(account) && !server->Hub().Connected(account); }, std::chrono::seconds(30));
        // The result of the wait above is not used. This check decides the round, and it fails
        // only if the account still holds a seat.
        ASSERT_FALSE(server->Hub().Seated(account)) << "the dropped player's seat was left to its timeouts";
    }
}

TEST_F(GameFlowTest, TheOnlineCountFollowsPlayersWaitingAndPlaying) {
    Start();
    Seat alice = Connect("alice");
    auto online = [&] { return Online(alice.token, "scmj", "scmj-1"); };
    // Being connected is not enough to be counted; the count rises only with the match below.
    EXPECT_EQ(online(), 0);
    NMatchSuccess match = Match(*alice.socket, "scmj-1");
    EXPECT_EQ(online(), 1);
    Ready(*alice.socket, match);
    auto first = PayloadOf<GameStateUpdate>(alice.socket->AwaitType(Message::Type::START_GAME_RESP));
    EXPECT_EQ(online(), 1);
    // Stays empty when the first snapshot asks nothing of alice, in which case no answer has to be
    // skipped below.
    std::string firstSubmit;
    if (auto option = rules::BotPolicy::Choose(*first.state))
        firstSubmit = alice.socket->Send(Message::Type::SUBMIT_OPTION_REQ, SubmitOptionReq{first.gameId, *option, false});
    auto log = PlayToGameOver(*alice.socket, [&](const Message& message, PlayLog& l) {
        // The answer to the submission made by hand is kept from PlayToGameOver, which did not
        // send it.
        if (!firstSubmit.empty() && message.seq == firstSubmit) return false;
        l.gameId = *first.gameId;
        l.seat = first.state->playerPosition;
        return true;
    });
    ASSERT_TRUE(log.over);
    EXPECT_EQ(online(), 0);
}

TEST_F(GameFlowTest, ARefusedJoinSaysWhichRangeTheSeasonAdmits) {
    config.startingBeans = 10;
    Start();
    Seat alice = Connect("alice");
    JoinMatchReq join;
    join.season = "scmj-1";
    Message answer = alice.socket->Await(alice.socket->Send(Message::Type::JOIN_MATCH_REQ, join));
    ASSERT_EQ(answer.msgType, Message::Type::ERROR);
    Error error = wire::Decode<Error>(*answer.Payload);
    EXPECT_EQ(error.code, codes::BalanceOutOfRange);
    // The lower bound must appear as digits somewhere in the text. An absent message is read as
    // empty, so it fails the check instead of being dereferenced.
    EXPECT_NE(error.msg.value_or("").find(std::to_string(config.FindSeason("scmj-1")->balanceMin)), std::string::npos)
        << error.msg.value_or("");
}

}  // namespace
}  // namespace scmj::server::testing
