// Two `scmj server` nodes sharing one PostgreSQL database and one Redis, each a process of its own:
// players spread over both share tables, play through whichever node holds their socket, survive a
// node's death by playing on at the other, and resume a game from the node that does not run it.
#include <gtest/gtest.h>

#include <future>
#include <iostream>
#include <set>

#include "server/ApiCodes.h"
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
    // table on node b, so the players of node a play a game of node b.
    std::vector<Player> SpreadPlayers(const std::string& prefix) {
        std::vector<Player> players(4);
        for (int i = 0; i < 4; ++i) {
            players[i].id = prefix + std::to_string(i + 1);
            Connect(players[i], i % 2 == 0 ? *a : *b);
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

TEST_F(ClusterTest, ANodeTakenForDeadEndsItsGameOnceAndServesOn) {
    auto players = SpreadPlayers("lapse");
    MatchAndReady(players);
    for (Player& player : players) player.socket->AwaitType(Message::Type::START_GAME_RESP, 20s);
    // As if node b's heartbeats had stopped for a while: node a settles b's game, and b, finding
    // itself taken for dead, ends it too; the game is paid out once.
    redis->Command("DEL scmj:alive:b");
    for (Player& player : players) EXPECT_TRUE(player.socket->AwaitClose(60s)) << player.id << " kept a socket to an ended game";
    EXPECT_EQ(Query("SELECT status FROM games"), std::vector<std::string>{"abandoned"});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM game_ledger WHERE kind = 'payout'"), std::vector<std::string>{"4"});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM (SELECT seat FROM game_ledger GROUP BY seat HAVING SUM(amount) <> 0) s"),
              std::vector<std::string>{"0"});

    for (Player& player : players) Connect(player, *b);
    MatchAndReady(players);
    for (const PlayLog& log : PlayAll(players)) ASSERT_TRUE(log.over);
    EXPECT_EQ(Query("SELECT node || ' ' || status FROM games ORDER BY started_at"),
              (std::vector<std::string>{"b abandoned", "b finished"}));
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

// An attacker gets no more codes or guesses for a number by spreading them over the nodes; a node
// that cannot reach Redis to count them refuses the attempt instead of counting alone.
TEST_F(ClusterTest, LoginLimitsHoldForAllNodesTogether) {
    StartNodes(R"("codeWaitSeconds": 0, "limits": {"codesPerPhone": 3, "failedLoginsPerPhone": 5},
                  "timeouts": {"botWait": 600, "botThink": 0, "ready": 5, "resumeSnapshot": 0, "node": 4})");
    const std::string coded = "13500135000", guessed = "13500135001";
    int issued = 0, judged = 0;
    for (int i = 0; i < 8; ++i) {
        TestNode& node = i % 2 == 0 ? *a : *b;
        auto code = Post(node.port, "/api/v1/login/code", "phone=" + coded);
        if (code.Code() == 0) {
            ++issued;
        } else {
            EXPECT_EQ(code.Code(), codes::TooManyAttempts);
            EXPECT_GT(code.Data<PhoneCodeResp>().waitSecs, 0);
        }
        // No code was sent to this number, so every guess that is judged is a failure.
        auto guess = Post(node.port, "/api/v1/login/phone", "phone=" + guessed + "&code=000000");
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
