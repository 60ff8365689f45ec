// Two `scmj server` nodes sharing one PostgreSQL database and one Redis, each a process of its own:
// players spread over both share tables, play through whichever node holds their socket, survive a
// node's death by playing on at the other, and resume a game from the node that does not run it.
#include <gtest/gtest.h>

#include <future>
#include <iostream>
#include <set>

#include "server/ApiCodes.h"
#include "rules/BotPolicy.h"
#include "support/MatchSteps.h"
#include "support/TablePlayer.h"
#include "support/TestCluster.h"
#include "support/TestPostgres.h"

namespace scmj::server::testing {
namespace {

class ClusterTest : public ::testing::Test {
protected:
    struct Player {
        std::string id;
        TestNode* node = nullptr;
        std::string token;
        std::unique_ptr<GameSocket> socket = std::make_unique<GameSocket>();
    };

    void SetUp() override {
        // Computer players never fill a seat here: every table is of the four humans.
        StartNodes(R"("timeouts": {"botWait": 600, "botThink": 0, "ready": 5, "resumeSnapshot": 0, "node": 4})");
    }
    void StartNodes(const std::string& settings) {
        // Stopped, not killed: a stopped node frees its name at once.
        for (auto* node : {a.get(), b.get()})
            if (node) EXPECT_EQ(node->Stop(), 0);
        a.reset();
        b.reset();
        std::ofstream(folder / "config.json") << R"({"allowMockLogin": true, "seed": 20240601, )" << settings << "}";
        if (database.empty()) database = TestPostgres::Instance().NewDatabase();
        if (!redis) redis = std::make_unique<TestRedis>(folder);
        a = StartNode("a");
        b = StartNode("b");
    }
    void TearDown() override {
        if (HasFailure())
            for (auto* node : {a.get(), b.get()})
                if (node) std::cerr << "---- node log\n" << node->Log();
        a.reset();
        b.reset();
        redis.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::unique_ptr<TestNode> StartNode(const std::string& name) {
        return std::make_unique<TestNode>(name, folder / "config.json", database, redis->Url(), folder);
    }

    void Connect(Player& player, TestNode& node) {
        player.node = &node;
        if (player.token.empty()) player.token = MockToken(node.port, player.id);
        player.socket = std::make_unique<GameSocket>();
        ASSERT_FALSE(player.socket->Connect(node.port, player.token));
    }

    // p1 and p3 on node a, p2 and p4 on node b, joining in turn: the last join completes the
    // table on node b, so the players of node a play a game of node b (the other way round with
    // `gameOnA`).
    std::vector<Player> SpreadPlayers(const std::string& prefix, bool gameOnA = false) {
        std::vector<Player> players(4);
        for (int i = 0; i < 4; ++i) {
            players[i].id = prefix + std::to_string(i + 1);
            Connect(players[i], (i % 2 == 0) != gameOnA ? *a : *b);
        }
        return players;
    }

    // Every player joins the season, gets the match and says it is ready; the play id.
    std::string MatchAndReady(std::vector<Player>& players) {
        std::set<MajTablePosition> seats;
        for (Player& player : players) {
            auto joined = PayloadOf<JoinMatchResp>(
                player.socket->Await(player.socket->Send(Message::Type::JOIN_MATCH_REQ, JoinOf("scmj-1"))));
            seats.insert(joined.seat);
        }
        EXPECT_EQ(seats.size(), 4u) << "each player seated once";
        std::set<std::string> plays;
        for (Player& player : players) {
            auto match = PayloadOf<NMatchSuccess>(player.socket->AwaitType(Message::Type::N_MATCH_SUCCESS, 20s));
            plays.insert(*match.playId);
            for (const auto& seated : *match.players) EXPECT_NE(seated.user->id->rfind("bot-", 0), 0u);
        }
        EXPECT_EQ(plays.size(), 1u) << "one table for the four";
        for (Player& player : players) {
            PlayReadyReq ready;
            ready.playId = *plays.begin();
            auto answer = player.socket->Await(player.socket->Send(Message::Type::KEEP_MATCH_REQ, ready), 20s);
            EXPECT_EQ(answer.msgType, Message::Type::PLAY_READY_RESP);
        }
        return *plays.begin();
    }

    // Plays every seat to the game over at once; the logs in player order.
    static std::vector<PlayLog> PlayAll(std::vector<Player>& players) {
        std::vector<std::future<PlayLog>> games;
        for (Player& player : players)
            games.push_back(std::async(std::launch::async, [&player] {
                int frames = 0;
                try {
                    return PlayToGameOver(*player.socket, [&frames](const Message&, PlayLog&) { return ++frames > 0; }, false, 30s);
                } catch (const std::exception& e) {
                    throw std::runtime_error(player.id + " after " + std::to_string(frames) + " frames: " + e.what());
                }
            }));
        std::vector<PlayLog> logs;
        for (auto& game : games) logs.push_back(game.get());
        return logs;
    }

    std::vector<std::string> Query(const std::string& sql) { return TestPostgres::Column(database, sql); }

    enum class Ending { GameOver, Closed };
    // Plays the seat until its game over or the socket's close, whichever comes first. Frames may
    // be missing (a stalled Redis lost them), so turns need not follow each other here.
    static Ending PlayUntilOverOrClose(GameSocket& socket) {
        std::string gameId;
        for (;;) {
            Message message;
            try {
                message = socket.Next(90s);
            } catch (const std::exception&) {
                if (socket.Closed()) return Ending::Closed;
                throw;
            }
            if (message.msgType == Message::Type::N_GAME_OVER) return Ending::GameOver;
            if (message.msgType != Message::Type::START_GAME_RESP && message.msgType != Message::Type::N_STATE_UPDATE) continue;
            auto update = PayloadOf<GameStateUpdate>(message);
            if (!update.state) continue;
            if (auto option = rules::BotPolicy::Choose(*update.state)) {
                SubmitOptionReq request;
                request.gameId = update.gameId;
                request.option = *option;
                socket.Send(Message::Type::SUBMIT_OPTION_REQ, request);
            }
        }
    }
    // Every player's ending, played at once.
    static std::vector<Ending> PlayAllUntilOverOrClose(std::vector<Player*> players) {
        std::vector<std::future<Ending>> games;
        for (Player* player : players)
            games.push_back(std::async(std::launch::async, [player] { return PlayUntilOverOrClose(*player->socket); }));
        std::vector<Ending> endings;
        for (auto& game : games) endings.push_back(game.get());
        return endings;
    }

    // What the faults must leave whole: every bean issued is in a balance or in the stake of a
    // game still running (a seat's ledger lines sum to its stake), no game is paid twice and
    // every game has ended.
    void ExpectMoneyWhole(int64_t startingBeans) {
        EXPECT_TRUE(Eventually([&] { return Query("SELECT COUNT(*) FROM games WHERE status = 'playing'").front() == "0"; }))
            << "a game stayed playing";
        const auto issued = std::stoll(Query("SELECT COUNT(*) FROM accounts").front()) * startingBeans;
        EXPECT_EQ(std::stoll(Query("SELECT (SELECT COALESCE(SUM(amount), 0) FROM balances WHERE prop = 2) + "
                                   "(SELECT COALESCE(SUM(amount), 0) FROM game_ledger WHERE account <> 0)")
                                 .front()),
                  issued);
        EXPECT_EQ(Query("SELECT COUNT(*) FROM (SELECT game_id, seat FROM game_ledger WHERE kind = 'payout' "
                        "GROUP BY game_id, seat HAVING COUNT(*) > 1) twice"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(Query("SELECT COUNT(*) FROM (SELECT seat FROM game_ledger GROUP BY game_id, seat HAVING SUM(amount) <> 0) s"),
                  std::vector<std::string>{"0"});
    }

    // Every player comes back through a fresh socket, and the four of each table play a new
    // game to its end.
    void EveryoneJoinsANewGame(std::vector<std::vector<Player>*> tables) {
        for (auto* table : tables) {
            for (Player& player : *table) Connect(player, *player.node);
            MatchAndReady(*table);
            std::vector<Player*> seated;
            for (Player& player : *table) seated.push_back(&player);
            for (Ending ending : PlayAllUntilOverOrClose(seated)) EXPECT_EQ(ending, Ending::GameOver);
        }
    }

    static constexpr int64_t FaultBeans = 20000;
    static constexpr const char* FaultSettings =
        R"("startingBalances": {"beans": 20000},
           "timeouts": {"botWait": 600, "botThink": 0, "ready": 5, "resumeSnapshot": 0, "node": 4, "turn": 2})";

    // The online count of scmj-1 as `node` tells the hall.
    int32_t Online(const TestNode& node, const Player& asking) {
        auto seasons = Get(node.port, "/api/v1/seasons?rule=scmj&token=" + asking.token).Data<SeasonResponse>();
        for (const SeasonModel& season : *seasons.list)
            if (season.id == "scmj-1") return season.online;
        return -1;
    }
    // Whether `condition` holds within the watchdog's time (other nodes' counts follow their
    // heartbeats).
    static bool Eventually(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    std::filesystem::path folder = FreshFolder();
    std::string database;
    std::unique_ptr<TestRedis> redis;
    std::unique_ptr<TestNode> a, b;
};

TEST_F(ClusterTest, PlayersOnTwoNodesPlayAWholeGameAtOneTable) {
    auto players = SpreadPlayers("whole");
    MatchAndReady(players);
    auto logs = PlayAll(players);
    std::set<std::string> games;
    for (const PlayLog& log : logs) {
        ASSERT_TRUE(log.over);
        EXPECT_GT(log.snapshots, 1);
        games.insert(log.gameId);
    }
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(Query("SELECT node || ' ' || status FROM games"), std::vector<std::string>{"b finished"});
    // Every seat's money is settled: its ledger lines sum to zero.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM (SELECT seat FROM game_ledger GROUP BY seat HAVING SUM(amount) <> 0) s"),
              std::vector<std::string>{"0"});
}

TEST_F(ClusterTest, AKilledNodeEndsItsGameAndItsPlayersPlayOnAtTheOtherNode) {
    auto players = SpreadPlayers("killed");
    MatchAndReady(players);
    for (Player& player : players) player.socket->AwaitType(Message::Type::START_GAME_RESP, 20s);
    const auto stakes = Query("SELECT account || ':' || stake FROM game_seats ORDER BY account");
    // Node a's hall counts the players at node b's table.
    EXPECT_TRUE(Eventually([&] { return Online(*a, players[0]) == 4; }));

    b->Kill();
    // Node a takes b for dead once its heartbeat lapses, settles b's game and lets its own
    // players of that game go, as a single server's crash would.
    for (int i : {0, 2}) EXPECT_TRUE(players[i].socket->AwaitClose(60s)) << players[i].id << " kept a socket to a dead game";
    EXPECT_EQ(Query("SELECT status FROM games"), std::vector<std::string>{"abandoned"});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM (SELECT seat FROM game_ledger GROUP BY seat HAVING SUM(amount) <> 0) s"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(stakes.size(), 4u);
    EXPECT_EQ(Online(*a, players[0]), 0);

    for (Player& player : players) {
        Connect(player, *a);
        EXPECT_NE(Post(a->port, "/api/v1/game/resume?token=" + player.token).Code(), 0) << "no game left to resume";
    }
    MatchAndReady(players);
    auto logs = PlayAll(players);
    for (const PlayLog& log : logs) ASSERT_TRUE(log.over);
    EXPECT_EQ(Query("SELECT node || ' ' || status FROM games ORDER BY started_at"),
              (std::vector<std::string>{"b abandoned", "a finished"}));
}

// Node b freezes past its lease while it runs one game and holds sockets of a game of node a.
// Node a settles b's game once; b, resumed, finds itself fenced: it pays nothing more and closes
// every socket whose game it no longer serves, so those clients reconnect.
TEST_F(ClusterTest, ANodePausedPastItsLeaseIsSettledOnceAndLetsItsPlayersGoWhenResumed) {
    StartNodes(FaultSettings);
    auto atA = SpreadPlayers("paused-a", true);
    MatchAndReady(atA);
    auto atB = SpreadPlayers("paused-b");
    MatchAndReady(atB);
    for (auto* table : {&atA, &atB})
        for (Player& player : *table) player.socket->AwaitType(Message::Type::START_GAME_RESP, 20s);
    std::vector<Player*> everyone;
    for (auto* table : {&atA, &atB})
        for (Player& player : *table) everyone.push_back(&player);
    auto endings = std::async(std::launch::async, [&] { return PlayAllUntilOverOrClose(everyone); });

    b->Pause();
    EXPECT_TRUE(Eventually([&] { return Query("SELECT status FROM games WHERE node = 'b'") == std::vector<std::string>{"abandoned"}; }))
        << "node a never settled the paused node's game";
    b->Resume();
    const auto ended = endings.get();
    for (std::size_t i = 0; i < everyone.size(); ++i) {
        // a's game went on for its players on a; everyone else's socket was closed.
        const bool onAtA = i < 4 && everyone[i]->node == a.get();
        EXPECT_EQ(ended[i], onAtA ? Ending::GameOver : Ending::Closed) << everyone[i]->id;
    }
    EXPECT_EQ(Query("SELECT node || ' ' || status FROM games ORDER BY node"),
              (std::vector<std::string>{"a finished", "b abandoned"}));
    ExpectMoneyWhole(FaultBeans);
    EXPECT_NE(b->Log().find("taken for dead"), std::string::npos);
    EveryoneJoinsANewGame({&atA, &atB});
    ExpectMoneyWhole(FaultBeans);
}

// Redis answers nothing for longer than every node's heartbeat lasts: the nodes keep their
// leases in the database, so no game ends and none is settled; the games play on once it is back.
TEST_F(ClusterTest, AStalledRedisEndsNoGame) {
    StartNodes(FaultSettings);
    auto players = SpreadPlayers("stall");
    MatchAndReady(players);
    for (Player& player : players) player.socket->AwaitType(Message::Type::START_GAME_RESP, 20s);
    std::vector<Player*> seated;
    for (Player& player : players) seated.push_back(&player);
    auto endings = std::async(std::launch::async, [&] { return PlayAllUntilOverOrClose(seated); });

    const auto leases = [&] { return Query("SELECT MIN(expires_at) FROM node_leases"); };
    const int64_t stalledAt = std::stoll(Query("SELECT CAST(EXTRACT(EPOCH FROM clock_timestamp()) * 1000 AS BIGINT)").front());
    redis->Pause();
    // Calls that need Redis fail at once instead of queueing behind each other's timeouts, and
    // the rest of the HTTP API answers meanwhile.
    std::vector<std::future<int32_t>> codeCalls;
    for (int i = 0; i < 20; ++i)
        codeCalls.push_back(std::async(std::launch::async, [&, i] {
            return Post(a->port, "/api/v1/login/code", "phone=1350013" + std::to_string(1000 + i)).Code();
        }));
    auto profile = std::async(std::launch::async, [&] { return Get(a->port, "/api/v1/profile?token=" + players[0].token).Code(); });
    for (auto& call : codeCalls) {
        ASSERT_EQ(call.wait_for(60s), std::future_status::ready) << "a login code call hung on the stalled Redis";
        EXPECT_EQ(call.get(), codes::ServerError);
    }
    ASSERT_EQ(profile.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(profile.get(), 0);
    // The stall lasts until both leases were renewed five heartbeat lengths past its start, by
    // the database's clock: every key the nodes keep in Redis has long expired meanwhile.
    EXPECT_TRUE(Eventually([&] { return std::stoll(leases().front()) > stalledAt + 5 * 4000; }));
    redis->Resume();

    for (Ending ending : endings.get()) EXPECT_EQ(ending, Ending::GameOver);
    for (auto* node : {a.get(), b.get()}) node->AwaitLog(std::regex("Redis answers the heartbeat again"));
    EXPECT_EQ(Query("SELECT status FROM games"), std::vector<std::string>{"finished"});
    for (auto* node : {a.get(), b.get()}) EXPECT_EQ(node->Log().find("taken for dead"), std::string::npos);
    ExpectMoneyWhole(FaultBeans);
    EveryoneJoinsANewGame({&players});
}

// PostgreSQL restarts while a game runs: its payments and its end reach the database on fresh
// connections, and the players' money is free for the next game.
TEST_F(ClusterTest, APostgresRestartMidGameLosesNoPaymentAndLocksNoMoney) {
    char pattern[] = "/tmp/scmj-fault-pg-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    PrivatePostgres postgres(pattern);
    TestPostgres::Column(postgres.Url("postgres"), "CREATE DATABASE fault");
    database = postgres.Url("fault");
    StartNodes(FaultSettings);
    auto players = SpreadPlayers("restart");
    MatchAndReady(players);
    for (Player& player : players) player.socket->AwaitType(Message::Type::START_GAME_RESP, 20s);
    std::vector<Player*> seated;
    for (Player& player : players) seated.push_back(&player);
    auto endings = std::async(std::launch::async, [&] { return PlayAllUntilOverOrClose(seated); });
    postgres.Restart();
    for (Ending ending : endings.get()) EXPECT_EQ(ending, Ending::GameOver);
    ExpectMoneyWhole(FaultBeans);
    EXPECT_EQ(Query("SELECT status FROM games"), std::vector<std::string>{"finished"});
    EveryoneJoinsANewGame({&players});
    ExpectMoneyWhole(FaultBeans);
    // The nodes go before their database does.
    TearDown();
}

TEST_F(ClusterTest, APlayerOfOneNodesGameResumesItOnTheOtherNode) {
    auto players = SpreadPlayers("resume");
    MatchAndReady(players);
    // p4's socket is on node b, where the game runs; it leaves and comes back through node a.
    Player& mover = players[3];
    auto first = PayloadOf<GameStateUpdate>(mover.socket->AwaitType(Message::Type::START_GAME_RESP, 20s));
    // The others answer nothing until the resume, so the game waits for them meanwhile.
    mover.socket->Drop();
    Connect(mover, *a);
    auto playing = Get(a->port, "/api/v1/game/playing?token=" + mover.token).Data<GamePlayingData>();
    ASSERT_EQ(playing.list->size(), 1u);
    EXPECT_EQ(playing.list->front().gameId, first.gameId);
    auto resumed = Post(a->port, "/api/v1/game/resume?token=" + mover.token);
    ASSERT_EQ(resumed.Code(), 0);
    EXPECT_EQ(resumed.Data<GamePlayingInfo>().gameId, first.gameId);
    auto resume = PayloadOf<NMatchResume>(mover.socket->AwaitType(Message::Type::N_MATCH_RESUME, 20s));
    EXPECT_EQ(resume.gameId, first.gameId);
    EXPECT_EQ(resume.realSeat, first.state->playerPosition);
    std::vector<std::future<PlayLog>> others;
    for (int i = 0; i < 3; ++i)
        others.push_back(std::async(std::launch::async, [&player = players[i]] { return PlayToGameOver(*player.socket, {}, false, 30s); }));

    auto log = PlayToGameOver(*mover.socket, [&](const Message&, PlayLog& l) {
        if (l.gameId.empty()) {
            l.gameId = *first.gameId;
            l.seat = first.state->playerPosition;
        }
        return true;
    }, true, 30s);
    ASSERT_TRUE(log.over);
    EXPECT_GT(log.snapshots, 0) << "the game went on through node a";
    EXPECT_EQ(log.over->gameId, first.gameId);
    for (auto& other : others) EXPECT_TRUE(other.get().over);
    EXPECT_EQ(Query("SELECT node || ' ' || status FROM games"), std::vector<std::string>{"b finished"});
}

TEST_F(ClusterTest, ABankruptPlayerRevivesThroughANodeThatDoesNotRunItsGame) {
    // One bean against rich computer players: the first payment owed makes the player bankrupt.
    StartNodes(R"("timeouts": {"botWait": 0.1, "botThink": 0, "ready": 5, "resumeSnapshot": 0, "node": 4, "revive": 1},
                  "startingBalances": {"beans": 1})");
    Player poor{"poor"};
    bool asked = false;
    for (int attempt = 0; attempt < 8 && !asked; ++attempt) {
        // Its game runs on node a, where its socket is; its HTTP calls go to node b.
        Connect(poor, *a);
        JoinAndReady(*poor.socket, "room1-1", 20s);
        auto log = PlayToGameOver(*poor.socket, [&](const Message& message, PlayLog& l) {
            if (message.msgType != Message::Type::N_BANKRUPT || asked) return true;
            auto bankrupt = PayloadOf<NBankrupt>(message);
            if (bankrupt.seat != l.seat) return true;
            asked = true;
            const std::string query = "?gameId=" + *bankrupt.gameId + "&token=" + poor.token + "&turn=";
            auto offer = Get(b->port, "/api/v1/shop/revive/packet" + query + std::to_string(bankrupt.turn));
            EXPECT_EQ(offer.Code(), 0) << "node b learns the debt from node a";
            EXPECT_TRUE(offer.Code() != 0 || !offer.Data<ReviveData>().item->empty());
            EXPECT_EQ(Get(b->port, "/api/v1/shop/revive/packet" + query + std::to_string(bankrupt.turn + 1)).Code(),
                      codes::NotBankrupt);
            EXPECT_EQ(Get(b->port, "/api/v1/shop/revive/packet/done" + query + std::to_string(bankrupt.turn)).Code(),
                      codes::StillShort);
            return true;
        }, false, 30s);
        ASSERT_TRUE(log.over);
        // Poor again for the next try: a game won leaves the player too rich to go bankrupt.
        Query("UPDATE balances SET amount = 1 WHERE prop = 2");
    }
    EXPECT_TRUE(asked) << "the player never went bankrupt";
}

// One socket per account over all nodes: a socket opened on another node closes the one before,
// and an older socket opened later elsewhere does not close the newer.
TEST_F(ClusterTest, ASecondSocketOfAnAccountClosesTheFirstOnWhicheverNodeItLives) {
    Player first{"twice"};
    Connect(first, *a);
    Player second{"twice", nullptr, first.token};
    Connect(second, *b);
    EXPECT_TRUE(first.socket->AwaitClose(30s)) << "the first socket stayed open on node a";
    // The newer socket serves on.
    auto joined = PayloadOf<JoinMatchResp>(second.socket->Await(second.socket->Send(Message::Type::JOIN_MATCH_REQ, JoinOf("scmj-1"))));
    EXPECT_NE(joined.seat, MajTablePosition::Center);
    EXPECT_FALSE(second.socket->Closed());
}

// An attacker gets no more codes or guesses for a number by spreading them over the nodes; a node
// that cannot reach Redis to count them refuses the attempt instead of counting alone.
TEST_F(ClusterTest, LoginLimitsHoldForAllNodesTogether) {
    StartNodes(R"("codeWaitSeconds": 0, "limits": {"codesPerPhone": 3, "failedLoginsPerPeer": 5},
                  "timeouts": {"botWait": 600, "botThink": 0, "ready": 5, "resumeSnapshot": 0, "node": 4})");
    const std::string coded = "13500135000", guessed = "13500135001";
    // All at once, half through each node: each limit's check and count are one step.
    std::vector<std::future<HttpAnswer>> codeCalls, guesses;
    for (int i = 0; i < 16; ++i) {
        const uint16_t port = (i % 2 == 0 ? *a : *b).port;
        codeCalls.push_back(std::async(std::launch::async, [=] { return Post(port, "/api/v1/login/code", "phone=" + coded); }));
        // No code was sent to this number, so every guess that is judged is a failure.
        guesses.push_back(std::async(std::launch::async, [=] {
            return Post(port, "/api/v1/login/phone", "phone=" + guessed + "&code=000000");
        }));
    }
    int issued = 0, judged = 0;
    for (auto& call : codeCalls) {
        auto code = call.get();
        if (code.Code() == 0) {
            ++issued;
        } else {
            EXPECT_EQ(code.Code(), codes::TooManyAttempts);
            EXPECT_GT(code.Data<PhoneCodeResp>().waitSecs, 0);
        }
    }
    for (auto& call : guesses) {
        auto guess = call.get();
        if (guess.Code() == codes::WrongCode)
            ++judged;
        else
            EXPECT_EQ(guess.Code(), codes::TooManyAttempts);
    }
    EXPECT_EQ(issued, 3);
    EXPECT_EQ(judged, 5);

    redis.reset();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Post(b->port, "/api/v1/login/code", "phone=13500135002").Code(), codes::ServerError);
        EXPECT_EQ(Post(b->port, "/api/v1/login/phone", "phone=13500135003&code=000000").Code(), codes::ServerError);
    }
    const std::string log = b->Log();
    std::size_t told = 0;
    for (std::size_t at = log.find("login limits cannot be counted"); at != std::string::npos;
         at = log.find("login limits cannot be counted", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << "one line while Redis is away, not one per attempt";
}

}  // namespace
}  // namespace scmj::server::testing
