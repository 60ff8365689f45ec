// The game service fed with frames through the socket dispatch, exactly as the server's pushes
// arrive; what it sends is read at the scripted peer on the other end of the socket.
#include "session/MajService.h"

#include <gtest/gtest.h>

#include "SessionTestSupport.h"
#include "session/TransKey.h"
#include "session/Transfer.h"

namespace scmj {
namespace {

using test::FakeTile;
using test::SessionFixture;

// Builds a hand tile. The index is the instance and the id is the face, so Block(5, 17) and a tile
// added as (7, 17) look alike but are different tiles.
MajBlock Block(int32_t index, int32_t id) {
    MajBlock block;
    block.index = index;
    block.id = id;
    block.owner = MajTablePosition::East;
    block.state = MajState::Hand;
    return block;
}

// Without blocks the option carries an empty list, as the Pass option does further down.
MajOption Option(MajOperation op, std::vector<MajBlock> blocks = {}) {
    MajOption option;
    option.op = op;
    option.blocks = std::move(blocks);
    return option;
}

// Every snapshot seats the player South and names 33 as the one ghost tile, and the tests count on
// both. Options left out stay unset, which is a different input from an empty list; the selection
// tests feed the service both.
MajGame Snapshot(int32_t turn, std::optional<std::vector<MajOption>> options = std::nullopt) {
    MajGame game;
    game.turn = turn;
    game.playerPosition = MajTablePosition::South;
    game.options = std::move(options);
    MajTableData table;
    table.ghosts = std::vector<int32_t>{33};
    game.tableData = table;
    return game;
}

// Wraps a snapshot with the game id that the service compares with its running game.
GameStateUpdate Update(const std::string& gameId, MajGame game) {
    GameStateUpdate update;
    update.gameId = gameId;
    update.state = std::move(game);
    return update;
}

// Runs each test against one service in the fixture's scene. The game states go in through Push,
// so they pass the handlers the service registered rather than calling its methods directly.
class MajServiceTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        service = &AddService();
        loop.Step(1.0f / 60);  // Start: registers the notifications
    }

    // Makes `gameId` the running game. Unless a hand-off named the game instead, this has to come
    // before UpdateGame, or the update is refused.
    void StartGame(const std::string& gameId, MajGame game) {
        Push(Message::Type::START_GAME_RESP, Update(gameId, game));
    }
    void UpdateGame(const std::string& gameId, MajGame game) {
        Push(Message::Type::N_STATE_UPDATE, Update(gameId, game));
    }

    // Not owned here: the component belongs to a node of the scene. The test of the reopened
    // socket points it at a new service each time it loads the scene again.
    MajService* service = nullptr;
};

// The start raises onGameStart alone. Each update is then paired with the snapshot before it, so
// turns 1, 2, 3 give the pairs (1, 2) and (2, 3).
TEST_F(MajServiceTest, AStartThenTwoUpdatesRaiseTheStartAndThePairsOfSnapshotsInOrder) {
    std::vector<int32_t> started;
    std::vector<std::pair<std::optional<int32_t>, int32_t>> updates;
    service->onGameStart.Add([&](const MajGame& game) { started.push_back(game.turn); });
    service->onGameUpdate.Add([&](const std::optional<MajGame>& old, const MajGame& current) {
        // Subscribers see the service already updated.
        EXPECT_EQ(service->curGame()->turn, current.turn);
        // A missing old snapshot is recorded as an empty optional, so it would show up as a wrong
        // pair instead of being dereferenced.
        updates.emplace_back(old ? std::optional(old->turn) : std::nullopt, current.turn);
    });
    StartGame("g1", Snapshot(1));
    UpdateGame("g1", Snapshot(2));
    UpdateGame("g1", Snapshot(3));

    EXPECT_EQ(started, std::vector<int32_t>{1});
    EXPECT_EQ(updates, (std::vector<std::pair<std::optional<int32_t>, int32_t>>{{1, 2}, {2, 3}}));
    EXPECT_EQ(service->GameId(), std::optional<std::string>("g1"));
    EXPECT_EQ(service->playerPosition(), MajTablePosition::South);
    // The id decides, not the index: 33 is in the snapshot's ghost list and 34 is not.
    EXPECT_TRUE(service->isGhost(Block(1, 33)));
    EXPECT_FALSE(service->isGhost(Block(2, 34)));
}

TEST_F(MajServiceTest, UpdatesThatDoNotBelongToTheRunningGameAreIgnoredWithAWarning) {
    int raised = 0;
    service->onGameUpdate.Add([&](const std::optional<MajGame>&, const MajGame&) { ++raised; });

    // No game has started, so the running id in the message is empty and nothing follows the "!=".
    UpdateGame("g1", Snapshot(1));
    EXPECT_TRUE(log.Contains("OnGameUpdate error: gameIdg1 != "));

    StartGame("g1", Snapshot(1));
    UpdateGame("other", Snapshot(2));
    EXPECT_TRUE(log.Contains("OnGameUpdate error: gameIdother != g1"));

    // The game over makes the service forget its id, so even an update for g1 is a stranger's
    // afterwards.
    GameOver over;
    over.gameId = "g1";
    Push(Message::Type::N_GAME_OVER, over);
    UpdateGame("g1", Snapshot(3));
    EXPECT_TRUE(log.Contains("OnGameUpdate error: gameIdg1 != "));
    // The counter covers all three updates: the one before the start, the one for another game and
    // the one after the game over.
    EXPECT_EQ(raised, 0);
}

// The order matters to subscribers: onGameEnd is raised while the last snapshot is still held, and
// the state is cleared after that.
TEST_F(MajServiceTest, AGameOverForTheRunningGameIsRaisedAndThenTheGameIsForgotten) {
    std::vector<std::string> ended;
    service->onGameEnd.Add([&](const GameOver& over) {
        ended.push_back(*over.gameId);
        EXPECT_TRUE(service->curGame().has_value());  // still there while the subscriber runs
    });
    StartGame("g1", Snapshot(1));
    // A game over for another id must leave g1 running, or the later one for g1 would be refused
    // as well and `ended` would stay empty.
    GameOver other;
    other.gameId = "g0";
    Push(Message::Type::N_GAME_OVER, other);
    EXPECT_TRUE(log.Contains("OnGameOver error: gameIdg0 != g1"));

    GameOver over;
    over.gameId = "g1";
    Push(Message::Type::N_GAME_OVER, over);
    EXPECT_EQ(ended, std::vector<std::string>{"g1"});
    EXPECT_FALSE(service->GameId().has_value());
    EXPECT_FALSE(service->curGame().has_value());
    EXPECT_FALSE(service->gameStarted());
    // Tile 33 was a ghost during the game, so the ghost list has to go together with the id and
    // the snapshot.
    EXPECT_FALSE(service->isGhost(Block(1, 33)));
}

// The restart drops the old snapshot for one update only: turn 2 arrives without one, and turn 3
// is paired with turn 2 again.
TEST_F(MajServiceTest, AfterARenderRestartTheNextUpdateComesWithoutAnOldSnapshot) {
    std::vector<bool> hadOld;
    service->onGameUpdate.Add([&](const std::optional<MajGame>& old, const MajGame&) {
        hadOld.push_back(old.has_value());
    });
    StartGame("g1", Snapshot(1));
    service->GameRenderRestart();
    UpdateGame("g1", Snapshot(2));
    UpdateGame("g1", Snapshot(3));
    EXPECT_EQ(hadOld, (std::vector<bool>{false, true}));
}

// A bankruptcy has to match both the running game and the player's own seat, while a fund update
// is passed on whatever game it names.
TEST_F(MajServiceTest, OnlyTheOwnSeatsBankruptcyInTheRunningGameIsRaised) {
    std::vector<MajTablePosition> raised;
    service->onBankrupt.Add([&](const NBankrupt& bankrupt) { raised.push_back(bankrupt.seat); });
    std::vector<int32_t> funds;
    service->onGameFoundUpdate.Add([&](const NFundUpdate& fund) { funds.push_back(fund.turn); });
    StartGame("g1", Snapshot(1));  // the player sits South

    // The first case has the wrong seat, the second the wrong game, and the third matches on both.
    // One entry in `raised` therefore shows that each condition is checked by itself.
    const struct {
        const char* gameId;
        MajTablePosition seat;
    } cases[] = {{"g1", MajTablePosition::East}, {"g0", MajTablePosition::South}, {"g1", MajTablePosition::South}};
    for (const auto& c : cases) {
        NBankrupt bankrupt;
        bankrupt.gameId = c.gameId;
        bankrupt.seat = c.seat;
        Push(Message::Type::N_BANKRUPT, bankrupt);
    }
    EXPECT_EQ(raised, std::vector<MajTablePosition>{MajTablePosition::South});

    // The id differs from the running g1 on purpose, and turn 9 must still reach the subscriber.
    NFundUpdate fund;
    fund.gameId = "any game";
    fund.turn = 9;
    Push(Message::Type::N_FUND_UPDATE, fund);
    EXPECT_EQ(funds, std::vector<int32_t>{9});
}

// The first touch raises a tile and the second touch on the same tile submits its discard. Both
// tiles have a discard on offer, so the touches alone decide which one is sent.
TEST_F(MajServiceTest, TouchingTheSameTileTwiceInTheDiscardTurnSubmitsItsDiscardOnce) {
    auto& five = AddTile(5, 17);
    auto& six = AddTile(6, 18);
    StartGame("g1", Snapshot(1, std::vector{Option(MajOperation::Discard, {Block(5, 17)}),
                                            Option(MajOperation::Discard, {Block(6, 18)})}));
    service->trySelect(five);
    EXPECT_EQ(service->selectedItem(), &five);
    // The tile records each change of its selection: true when it is raised, false when it is
    // lowered.
    EXPECT_EQ(five.changes, std::vector<bool>{true});

    // A different tile moves the selection.
    service->trySelect(six);
    EXPECT_EQ(service->selectedItem(), &six);
    // Tile five is lowered by the touch on six, without being touched again itself.
    EXPECT_EQ(five.changes, (std::vector<bool>{true, false}));

    // Set just before the submitting touch, because the request has to carry the flag as it stands
    // at that moment.
    service->ShowBlock = true;
    service->trySelect(six);
    EXPECT_EQ(log.Count("Click try discard: "), 1);
    // The request travels over the socket, so the test waits for it at the peer before it reads
    // the last frame.
    ASSERT_TRUE(WaitSent(Message::Type::SUBMIT_OPTION_REQ, 1));
    const auto submitted = wire::DecodePayload<SubmitOptionReq>(Sent().back());
    EXPECT_EQ(submitted->gameId, std::optional<std::string>("g1"));
    EXPECT_EQ(submitted->option->op, MajOperation::Discard);
    EXPECT_EQ(submitted->option->blocks->front().index, 6);
    EXPECT_TRUE(submitted->showBlock);
    // The selection stays until a snapshot with other options clears it.
    EXPECT_EQ(service->selectedItem(), &six);
    // Pass lists no tile, so six is no longer among the offered ones and is lowered.
    UpdateGame("g1", Snapshot(2, std::vector{Option(MajOperation::Pass)}));
    EXPECT_EQ(service->selectedItem(), nullptr);
    EXPECT_EQ(six.changes, (std::vector<bool>{true, false}));
}

// Both unset options and an empty list count as nothing offered: the tile can be raised under the
// first and stays up under the second. Only the list that offers 40 and not 17 lowers it.
TEST_F(MajServiceTest, ATileRaisedWhileNothingIsOfferedIsLoweredWhenTheOptionsExcludeIt) {
    auto& five = AddTile(5, 17);
    StartGame("g1", Snapshot(1));
    service->trySelect(five);
    EXPECT_EQ(service->selectedItem(), &five);
    UpdateGame("g1", Snapshot(2, std::vector<MajOption>{}));  // nothing offered: the selection survives
    EXPECT_EQ(service->selectedItem(), &five);
    UpdateGame("g1", Snapshot(3, std::vector{Option(MajOperation::Discard, {Block(9, 40)})}));
    EXPECT_EQ(service->selectedItem(), nullptr);
    EXPECT_EQ(five.changes, (std::vector<bool>{true, false}));
}

TEST_F(MajServiceTest, AFirstTouchSelectsByTileKindAndATouchOnAnExcludedKindSelectsNothing) {
    // Instance 7 has the face of the offered discard (instance 5): selecting goes by the face.
    auto& sameFace = AddTile(7, 17);
    auto& otherFace = AddTile(8, 20);
    // The one offer is instance 5 with face 17. Tile 7 shares the face but not the instance, and
    // tile 8 shares neither.
    StartGame("g1", Snapshot(1, std::vector{Option(MajOperation::Discard, {Block(5, 17)})}));
    service->trySelect(otherFace);
    EXPECT_EQ(service->selectedItem(), nullptr);
    service->trySelect(sameFace);
    EXPECT_EQ(service->selectedItem(), &sameFace);
    // The second touch goes by instance: 7 has no discard of its own, so nothing is submitted.
    service->trySelect(sameFace);
    EXPECT_EQ(log.Count("Click try discard: "), 0);
}

TEST_F(MajServiceTest, ATouchBeforeAnyGameOrOnADestroyedTileChangesNothing) {
    auto& five = AddTile(5, 17);
    // With no game running the touch is dropped, although the tile itself exists.
    service->trySelect(five);
    EXPECT_EQ(service->selectedItem(), nullptr);
    StartGame("g1", Snapshot(1));
    service->trySelect(five);
    // The tile is destroyed while it is selected and nobody deselects it first. The service has to
    // notice by itself and report no selection.
    five.GetNode().Destroy();
    loop.Step(1.0f / 60);
    EXPECT_EQ(service->selectedItem(), nullptr);
    service->RemoveAllSelect();  // must not touch the destroyed tile
}

// All three options have the same operation, so the index of the submitted block tells which one
// was picked.
TEST_F(MajServiceTest, SubmittingByOperationOrSuitTakesTheFirstMatchingOfferedOption) {
    StartGame("g1", Snapshot(1, std::vector{Option(MajOperation::Lacking, {Block(1, 0x01)}),
                                            Option(MajOperation::Lacking, {Block(2, 0x12)}),
                                            Option(MajOperation::Lacking, {Block(3, 0x13)})}));
    // No Pong is on offer, so the call ends without a submission.
    service->SubmitOptionOf(MajOperation::Pong);
    EXPECT_EQ(log.Count("SubmitOption: "), 0);
    std::vector<int32_t> answered;
    // The search by suit has to pass over index 1 (id 0x01) and stop at index 2 (id 0x12), before
    // it gets to index 3.
    service->SelectLacking(MajSet::Bamboo, [&](const SubmitOptionResp& answer) { answered.push_back(answer.turn); });
    ASSERT_TRUE(WaitSent(Message::Type::SUBMIT_OPTION_REQ, 1));
    EXPECT_EQ(wire::DecodePayload<SubmitOptionReq>(Sent().back())->option->blocks->front().index, 2);
    SubmitOptionResp accepted;
    accepted.turn = 4;
    accepted.success = true;
    AnswerLast(accepted);
    EXPECT_EQ(answered, std::vector<int32_t>{4});

    // A refused submission is logged and its callback stays silent.
    service->SubmitOptionOf(MajOperation::Lacking, [&](const SubmitOptionResp&) { answered.push_back(-1); });
    // The count includes the first submission, so 2 waits for the new one. Asked for by operation
    // alone, the first option in the list wins, which is index 1.
    ASSERT_TRUE(WaitSent(Message::Type::SUBMIT_OPTION_REQ, 2));
    EXPECT_EQ(wire::DecodePayload<SubmitOptionReq>(Sent().back())->option->blocks->front().index, 1);
    RefuseLast(12);
    // Had the callback run for the refusal, a -1 would follow the 4.
    EXPECT_EQ(answered, std::vector<int32_t>{4});
    EXPECT_TRUE(log.Contains("SubmitOption error: 12"));
}

// The season in the answer replaces the one asked for: the request says s3, and the service holds
// s3b afterwards.
TEST_F(MajServiceTest, ReadyJoinsTheSeasonWhenNothingIsHandedOverAndKeepsWhatTheAnswerNames) {
    service->SetSeason("s3");
    auto ready = service->Ready();
    ASSERT_TRUE(WaitSent(Message::Type::JOIN_MATCH_REQ, 1));
    EXPECT_EQ(wire::DecodePayload<JoinMatchReq>(Sent().back())->season, std::optional<std::string>("s3"));
    JoinMatchResp answer;
    answer.season = "s3b";
    answer.seat = MajTablePosition::East;
    AnswerLast(answer);
    EXPECT_EQ(service->season(), "s3b");
    EXPECT_EQ(service->VPlayerPosition(), MajTablePosition::East);

    // The next match is asked for and refused with code 5. The player is shown one message, saying
    // that matching failed and to leave for the hall and start again.
    service->NextGame();
    RefuseLast(5);
    EXPECT_EQ(Shown(), std::vector<std::string>{"匹配失败,请退出到大厅重新开始"});
}

// A hand-off with a play id means the match is already made, so the service confirms it and sends
// no join request. The hand-off is used up in doing so.
TEST_F(MajServiceTest, ReadyAnswersAHandedOverMatchWithItsPlayId) {
    Transfer::instance().SetData(
        TransData{{TransKey::SEASON, std::string("s4")}, {TransKey::PLAYID, std::string("p-7")}});
    auto ready = service->Ready();
    ASSERT_TRUE(WaitSent(Message::Type::KEEP_MATCH_REQ, 1));
    EXPECT_EQ(wire::DecodePayload<PlayReadyReq>(Sent().back())->playId, std::optional<std::string>("p-7"));
    EXPECT_EQ(service->season(), "s4");
    EXPECT_FALSE(Transfer::instance().HasData());
    EXPECT_EQ(SentOf(Message::Type::JOIN_MATCH_REQ), 0);
}

// A hand-off with a game id means the game is already running. The service takes its id, season,
// seat, ghosts and players from the map and sends nothing to confirm it.
TEST_F(MajServiceTest, TakingOverAGameFromTheHandOffSendsNoReadyRequestAndRaisesThePlayersOnce) {
    Player player;
    player.seat = MajTablePosition::West;
    Transfer::instance().SetData(TransData{{TransKey::GAMEID, std::string("g5")},
                                           {TransKey::SEASON, std::string("s1")},
                                           {TransKey::POSITION, MajTablePosition::West},
                                           {TransKey::GHOSTS, std::vector<int32_t>{21}},
                                           {TransKey::PLAYERS, std::vector<Player>{player}}});
    int raised = 0;
    service->onPlayerUpdate.Add([&](const std::vector<Player>& players) {
        ++raised;
        EXPECT_EQ(players.size(), 1u);
    });
    // The checks follow with no step in between, so the whole take-over has to be finished when
    // this call returns.
    service->ReadyReq();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(service->GameId(), std::optional<std::string>("g5"));
    EXPECT_EQ(service->season(), "s1");
    EXPECT_EQ(service->playerPosition(), MajTablePosition::West);
    EXPECT_TRUE(service->gameStarted());
    EXPECT_TRUE(service->isGhost(Block(1, 21)));
    EXPECT_TRUE(service->GetPlayer(MajTablePosition::West).has_value());
    // The list handed over has a player at West alone, so another seat gives an empty optional.
    EXPECT_FALSE(service->GetPlayer(MajTablePosition::East).has_value());
    EXPECT_FALSE(Transfer::instance().HasData());
    EXPECT_FALSE(log.Contains("Ready Request start"));
    EXPECT_EQ(SentOf(Message::Type::KEEP_MATCH_REQ), 0);

    // The server goes on with updates for that game.
    int updates = 0;
    service->onGameUpdate.Add([&](const std::optional<MajGame>&, const MajGame&) { ++updates; });
    // Turn 40 is accepted although no start was pushed, because the hand-off already made g5 the
    // running game.
    UpdateGame("g5", Snapshot(40));
    EXPECT_EQ(updates, 1);
}

// Here the match is found while the game scene is already open, so nothing has to be opened: the
// push itself leads to the ready request for play-9.
TEST_F(MajServiceTest, AMatchFoundInTheGameSceneIsHandedOverAndAnsweredWithAReadyRequest) {
    NMatchSuccess success;
    success.season = "s2";
    success.playId = "play-9";
    Player player;
    player.seat = MajTablePosition::North;
    success.players = std::vector<Player>{player, player};
    Push(Message::Type::N_MATCH_SUCCESS, success);
    EXPECT_TRUE(log.Contains("Ready Request start: play-9"));
    ASSERT_TRUE(WaitSent(Message::Type::KEEP_MATCH_REQ, 1));
    EXPECT_EQ(wire::DecodePayload<PlayReadyReq>(Sent().back())->playId, std::optional<std::string>("play-9"));
    EXPECT_EQ(service->season(), "s2");
    EXPECT_EQ(service->players.size(), 2u);
    // The record of the match stays in matchData, while the map that a scene reads its hand-off
    // from is empty. The two are separate, and a leftover map would be taken for a new hand-off.
    ASSERT_TRUE(Transfer::instance().matchData.has_value());
    EXPECT_EQ(Transfer::instance().matchData->playId, std::optional<std::string>("play-9"));
    EXPECT_FALSE(Transfer::instance().HasData());
}

TEST_F(MajServiceTest, ASecondServiceRemovesItselfAndTheFirstStaysTheInstance) {
    auto& second = AddService();
    loop.Step(1.0f / 60);
    loop.Step(1.0f / 60);
    EXPECT_EQ(MajService::Instance, service);
    // The second service is compared by address alone, since it has taken itself out of the scene
    // by now.
    EXPECT_NE(&second, service);
    EXPECT_EQ(scene().Root().GetComponentsInChildren<MajService>().size(), 1u);
}

// Disabling removes the handlers and lets go of the connection. The push still arrives but finds
// no callback, which the dispatch logs.
TEST_F(MajServiceTest, ADisabledServiceNoLongerReceivesTheGamesPushes) {
    int started = 0;
    service->onGameStart.Add([&](const MajGame&) { ++started; });
    service->SetEnabled(false);
    StartGame("g1", Snapshot(1));
    EXPECT_EQ(started, 0);
    EXPECT_EQ(service->connection(), nullptr);
    EXPECT_TRUE(log.Contains("CB Not found"));
}

TEST_F(MajServiceTest, AServiceThatOutlivesItsConnectionNeitherTouchesItNorTakesOverTheNextOne) {
    std::vector<int32_t> delays;
    service->onPing.Add([&](int32_t delay) { delays.push_back(delay); });
    connection.reset();
    // With the connection gone the ping cannot be sent, so subscribers are told a delay of -1 at
    // once instead of waiting for an answer.
    service->Ping();
    EXPECT_EQ(delays, std::vector<int32_t>{-1});
    EXPECT_FALSE(service->isOpen());
    connection = std::make_unique<Connection>();
    connection->Start();
    ASSERT_TRUE(Pump([this] { return connection->IsOpen(); }));
    // Its handlers were registered with the connection that went.
    EXPECT_EQ(service->connection(), nullptr);
    EXPECT_FALSE(service->isOpen());
    // Disabling and destroying normally let go of the connection's handlers. Here that connection
    // no longer exists, so both have to get through without reaching for it.
    service->SetEnabled(false);
    service->GetNode().Destroy();
    loop.Step(1.0f / 60);
}

// The socket reopens in the middle of a game: the service asks the server to resume it. The server
// either still runs the game (N_MATCH_RESUME, then a snapshot further on, drawn as one skipped
// stretch) or no longer knows it (over meanwhile, or the server restarted): back to the hall.
TEST_F(MajServiceTest, AReopenedSocketResumesTheRunningGameOrGoesBackToTheHallWhenItIsGone) {
    // `resumeCode` is the code in the HTTP answer to the resume call, and `resumed` says which
    // outcome the rest of the loop expects.
    struct Case {
        const char* name;
        int32_t resumeCode;
        bool resumed;
    };
    // A logged-in player: the HTTP layer sends the resume call with the session token.
    MajHttp::localToken = HttpManager::Token;
    MajHttp::hadReadedDisk = true;
    for (const Case& c : {Case{"running", 0, true}, Case{"gone", 10404, false}}) {
        SCOPED_TRACE(c.name);
        // Each case starts with a freshly loaded game scene and a new service, because the case
        // before may have ended in another scene.
        loop.LoadScene(static_cast<int>(SceneType::Game));
        loop.Step(1.0f / 60);
        service = &AddService();
        loop.Step(1.0f / 60);
        std::vector<std::pair<int32_t, int32_t>> updates;
        service->onGameUpdate.Add([&](const std::optional<MajGame>& old, const MajGame& game) {
            updates.emplace_back(old ? old->turn : -1, game.turn);
        });
        StartGame("g1", Snapshot(1));
        GamePlayingInfo playing;
        // When the game is gone, the answer carries no game id.
        if (c.resumed) playing.gameId = "g1";
        HttpMessage answer;
        answer.code = c.resumeCode;
        answer.msg = c.resumed ? "" : "没有进行中的游戏";
        answer.data = wire::Encode(playing);
        const auto body = wire::Encode(answer);
        {
            // The answer has to be in place before the socket comes back, because the service
            // sends its resume call as soon as it does.
            std::lock_guard lock(sentMutex);
            // The HTTP layer sends the session token in the query.
            files["/api/v1/game/resume?token=session-test-token"] = std::string(body.begin(), body.end());
        }
        // The second case must not mistake the first one's resume call for its own, so only
        // requests beyond this count are considered.
        const std::size_t asked = peer.Requests().size();

        peer.Stop();
        // The client has to notice the drop before the peer returns, or there would be no
        // reopening for the service to react to.
        ASSERT_TRUE(Pump([this] { return !connection->IsOpen(); }));
        peer.Start();
        ASSERT_TRUE(Pump([&] {
            const auto requests = peer.Requests();
            // The size is compared first, which also makes sure that there is a last request to
            // look at. The target is matched by its beginning because the token follows in the
            // query.
            return requests.size() > asked && requests.back().target.rfind("/api/v1/game/resume", 0) == 0;
        }));
        if (!c.resumed) {
            EXPECT_TRUE(Pump([&] { return loop.ActiveSceneIndex() == static_cast<int>(SceneType::Hall); }));
            // There is no game left to take up, so the pushes below do not apply to this case.
            continue;
        }
        // The pushes wait until the service has handled the HTTP answer, which keeps the order of
        // a real resume: first the answer, then the record, then a snapshot.
        ASSERT_TRUE(Pump([&] { return log.Contains("GameResumeResp success"); }));
        NMatchResume resume;
        resume.gameId = "g1";
        resume.realSeat = MajTablePosition::North;
        resume.players = std::vector<Player>(4);
        Push(Message::Type::N_MATCH_RESUME, resume);
        UpdateGame("g1", Snapshot(9));
        EXPECT_EQ(loop.ActiveSceneIndex(), static_cast<int>(SceneType::Game));
        // The seat comes from the resume record. The snapshot for turn 9 says South, and the
        // update does not overwrite North with it.
        EXPECT_EQ(service->playerPosition(), MajTablePosition::North);
        EXPECT_EQ(service->players.size(), 4u);
        // Turn 1 was the last one before the drop, so the jump to 9 arrives as one update with the
        // old snapshot still paired. An old turn of -1 would mean that the snapshot had been lost.
        EXPECT_EQ(updates, (std::vector<std::pair<int32_t, int32_t>>{{1, 9}}));
    }
}

// Both coroutines wait for a socket that is closed, and the service is destroyed under them. They
// have to finish without an exception and without sending anything once the socket is back.
TEST_F(MajServiceTest, ReadyAndPlaybackEndQuietlyWhenTheServiceGoesWhileTheyWaitForTheSocket) {
    peer.Stop();
    ASSERT_TRUE(Pump([this] { return !connection->IsOpen(); }));
    auto ready = service->Ready();
    auto playback = service->Playback();
    loop.Step(1.0f / 60);
    // Still waiting after a frame, which shows that the destruction below is what ends it.
    EXPECT_FALSE(ready.IsDone());
    service->GetNode().Destroy();
    loop.Step(1.0f / 60);
    loop.Step(1.0f / 60);
    // Both must be done before Get is called on them, so a failure here stops the test.
    ASSERT_TRUE(ready.IsDone());
    ASSERT_TRUE(playback.IsDone());
    EXPECT_NO_THROW(ready.Get());
    EXPECT_NO_THROW(playback.Get());
    peer.Start();
    ASSERT_TRUE(Pump([this] { return connection->IsOpen(); }));
    // Frames arrive in order: nothing sent for the gone service comes before this one.
    engine::Spawn(connection->Send(Message::Type::PING_REQ, PingReq{}, 1.0f));
    ASSERT_TRUE(WaitSent(Message::Type::PING_REQ, 1));
    EXPECT_EQ(SentOf(Message::Type::JOIN_MATCH_REQ), 0);
    EXPECT_EQ(SentOf(Message::Type::KEEP_MATCH_REQ), 0);
}

TEST(MajServicePingTest, TheStampIsTheMillisecondWithinTheMinuteAndTheDelayWrapsAcrossMinutes) {
    using namespace std::chrono;
    // Whole minutes drop out of the stamp, which leaves 59 * 1000 + 950 = 59950. A hundred
    // milliseconds later the sum is 60050, which wraps to 50.
    const auto at = system_clock::time_point(minutes(29'000'000) + seconds(59) + milliseconds(950));
    EXPECT_EQ(MajService::PingStamp(at), 59950);
    EXPECT_EQ(MajService::PingStamp(at + milliseconds(100)), 50);
    // The plain difference is 50 - 59950 = -59900, and adding one minute of 60000 gives 100.
    // Within the same minute nothing is added, so 1042 - 1000 stays 42.
    EXPECT_EQ(MajService::PingDelay(59950, 50), 100);
    EXPECT_EQ(MajService::PingDelay(1000, 1042), 42);
}

}  // namespace
}  // namespace scmj
