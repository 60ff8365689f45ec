/*
 * Checks the rules for money and games in the store, mostly on a database of its own, and once
 * through a running server. A game takes the balances of its players as stakes, plays are written
 * to its ledger, and ending or abandoning it pays out stake plus plays. The restart tests open a
 * second Store on the same database, as a new process would. Several also repeat a settlement or
 * send late writes to show that a settled game no longer changes. Currency 2 is the one staked.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

#include "rules/BotPolicy.h"
#include "server/Store.h"
#include "support/MatchSteps.h"
#include "support/ServerFixture.h"

namespace scmj::server::testing {
namespace {

// Runs SQL on the file behind the store's back, to bring it into a state the store itself would
// not make. It returns void because ASSERT_EQ leaves the function with a plain return.
void TestSqlite(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class StoreTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder = FreshFolder();
    // Must stay below folder, as members are initialised in the order of their declaration and
    // this one uses it.
    std::string file = TestDatabase(folder / "store.db");
};

TEST_F(StoreTest, AGameHoldsItsPlayersStakesAndPaysOutTheEndBalances) {
    Store store(file, StartingBalances{10, 5000, 0});
    int64_t a = store.AccountByUserId("a").id, b = store.AccountByUserId("b").id;
    // Starting the game moves the whole balance into the stake, so the accounts stand at zero
    // while it runs.
    auto stakes = store.StartGame(GameRow{"g1", "s", 1, "playing", {}}, 2, {{a, 1}, {b, 2}});
    EXPECT_EQ(stakes, (std::vector<int64_t>{5000, 5000}));
    EXPECT_EQ(store.Balance(a, 2), 0);
    // A top-up during the game joins the stake.
    store.AddBalance(a, 2, 300);
    EXPECT_EQ(store.AddStake("g1", a), 300);
    EXPECT_EQ(store.Balance(a, 2), 0);
    store.RecordPlay("g1", 7, {{1, a, 0, "play", -1200}, {2, b, 0, "play", 1200}});
    auto payouts = store.EndGame("g1", "finished", {1, 2, 3});
    // Stake plus plays: a gets 5000 + 300 - 1200 = 4100 and b gets 5000 + 1200 = 6200.
    EXPECT_EQ(payouts, (std::vector<std::pair<int64_t, int64_t>>{{a, 4100}, {b, 6200}}));
    EXPECT_EQ(store.Balance(a, 2), 4100);
    EXPECT_EQ(store.Balance(b, 2), 6200);
    // Every change is a line of the ledger, and a settled seat's lines sum to zero.
    std::map<int32_t, int64_t> sums;
    // For seat 1 the lines are 5300 staked, -1200 played and -4100 paid out, which makes zero. A
    // line missing from the ledger would leave a remainder.
    for (const LedgerRow& row : store.Ledger("g1")) sums[row.seat] += row.amount;
    EXPECT_EQ(sums, (std::map<int32_t, int64_t>{{1, 0}, {2, 0}}));
    EXPECT_EQ(store.Game("g1")->status, "finished");
    EXPECT_EQ(store.Game("g1")->result, (std::vector<uint8_t>{1, 2, 3}));
    // Other currencies are not touched.
    EXPECT_EQ(store.Balance(a, 1), 10);
}

TEST_F(StoreTest, AGameAKilledProcessLeftRunningIsSettledFromItsLedgerLikeAStoppedOne) {
    int64_t a = 0, b = 0;
    {
        Store store(file, StartingBalances{0, 5000, 0});
        a = store.AccountByUserId("a").id;
        b = store.AccountByUserId("b").id;
        store.StartGame(GameRow{"g1", "s", 1, "playing", {}}, 2, {{a, 1}, {b, 3}});
        // The first game already took both balances, so this one starts with stakes of zero and
        // has nothing to give back when it ends.
        store.StartGame(GameRow{"g2", "s", 1, "playing", {}}, 2, {{a, 1}, {b, 3}});
        // Account 0 stands for a seat without an account. Its 500 balances the other two lines,
        // -800 and 300, but is credited to nobody.
        store.RecordPlay("g1", 5, {{1, a, 0, "play", -800}, {3, b, 0, "play", 300}, {4, 0, 0, "play", 500}});
        store.EndGame("g2", "abandoned", {});
        EXPECT_EQ(store.Balance(a, 2), 0);
        EXPECT_EQ(store.Balance(b, 2), 0);
    }
    // The first store went out of scope without ending g1, which is how a killed process leaves
    // it.
    Store reopened(file);
    EXPECT_EQ(reopened.AbandonPlaying(), 1);
    // The plays already recorded count: 5000 - 800 for a, and 5000 + 300 for b.
    EXPECT_EQ(reopened.Balance(a, 2), 4200);
    EXPECT_EQ(reopened.Balance(b, 2), 5300);
    EXPECT_EQ(reopened.Game("g1")->status, "abandoned");
    EXPECT_EQ(reopened.AbandonPlaying(), 0);
    EXPECT_EQ(reopened.Balance(a, 2), 4200);
    // The node that ran it, late: its plays, top-ups and end change nothing of a settled game.
    reopened.RecordPlay("g1", 9, {{1, a, 0, "play", -4000}, {3, b, 0, "play", 4000}});
    reopened.AddBalance(a, 2, 100);
    // Nothing joins a settled game, so the 100 stays in the account and explains the 4300 below.
    EXPECT_EQ(reopened.AddStake("g1", a), 0);
    EXPECT_TRUE(reopened.EndGame("g1", "finished", {1}).empty());
    EXPECT_EQ(reopened.Balance(a, 2), 4300);
    EXPECT_EQ(reopened.Balance(b, 2), 5300);
    EXPECT_EQ(reopened.Game("g1")->status, "abandoned");
    std::map<int32_t, int64_t> sums;
    for (const LedgerRow& row : reopened.Ledger("g1"))
        if (row.account != 0) sums[row.seat] += row.amount;
    EXPECT_EQ(sums, (std::map<int32_t, int64_t>{{1, 0}, {3, 0}}));
}

TEST_F(StoreTest, ARestartedNodeSettlesOnlyTheGamesItLeftRunning) {
    int64_t a = 0, b = 0;
    {
        // The last argument names the node. Both stores share one database, and each game belongs
        // to the node that started it.
        Store east(file, StartingBalances{0, 5000, 0}, 2, "east");
        Store west(file, StartingBalances{0, 5000, 0}, 2, "west");
        a = east.AccountByUserId("a").id;
        b = west.AccountByUserId("b").id;
        east.StartGame(GameRow{"ge", "s", 1, "playing", {}}, 2, {{a, 1}});
        west.StartGame(GameRow{"gw", "s", 1, "playing", {}}, 2, {{b, 1}});
    }
    // The same name as before the restart is what lets this store find its game; no starting
    // balances are needed, as the accounts exist.
    Store east(file, {}, 2, "east");
    EXPECT_EQ(east.AbandonPlaying(), 1);
    EXPECT_EQ(east.Game("ge")->status, "abandoned");
    EXPECT_EQ(east.Balance(a, 2), 5000);
    // The other node's game runs on with its stake.
    EXPECT_EQ(east.Game("gw")->status, "playing");
    EXPECT_EQ(east.Balance(b, 2), 0);
}

// A node silent in Redis is not settled while its lease in the database holds; once it has run
// out, the games are settled once and the node, when it comes back, finds itself fenced.
TEST_F(StoreTest, ANodesGamesAreSettledOnlyOnceItsLeaseHasRunOutAndItIsFencedAfter) {
    Store east(file, StartingBalances{0, 5000, 0}, 2, "east");
    Store west(file, StartingBalances{0, 5000, 0}, 2, "west");
    const int64_t a = west.AccountByUserId("a").id;
    // Epoch 0 asks for a new lease. The epoch that comes back must be given to later renewals, and
    // it tells this lease from any later one.
    const NodeLease lease = west.RenewLease(0, 60000);
    ASSERT_TRUE(lease.held);
    west.StartGame(GameRow{"gw", "s", 1, "playing", {}}, 2, {{a, 1}});
    west.ApplyGameWrite(GameWrite{"gw", 1, 3, {{1, a, 0, "play", -100}, {2, 0, 0, "play", 100}}, std::nullopt});
    EXPECT_FALSE(east.SettleExpired("west"));
    EXPECT_EQ(east.Game("gw")->status, "playing");
    EXPECT_TRUE(west.RenewLease(lease.epoch, 60000).held);

    // The lease runs out (renewed for no time at all).
    ASSERT_TRUE(west.RenewLease(lease.epoch, -1).held);
    EXPECT_EQ(east.SettleExpired("west"), 1);
    EXPECT_EQ(east.Game("gw")->status, "abandoned");
    // The play written before the lease ran out is kept: 5000 - 100.
    EXPECT_EQ(east.Balance(a, 2), 4900);
    EXPECT_EQ(east.SettleExpired("west"), 0) << "settled once";

    // Back from a pause: the old lease is gone, and its game's writes change nothing.
    EXPECT_FALSE(west.RenewLease(lease.epoch, 60000).held);
    // The 900 and the end are both dropped, and the empty answer means no payouts.
    EXPECT_TRUE(west.ApplyGameWrite(GameWrite{"gw", 2, 5, {{1, a, 0, "play", 900}}, GameWrite::End{"finished", {}, {}}}).empty());
    EXPECT_EQ(east.Balance(a, 2), 4900);
    const NodeLease fresh = west.RenewLease(0, 60000);
    // A node that starts over gets a higher epoch, so its old one can never pass for the new.
    EXPECT_GT(fresh.epoch, lease.epoch);
    EXPECT_FALSE(east.SettleExpired("west"));
}

TEST_F(StoreTest, AFileMadeBeforeSchemaVersionsIsTakenOverAndMigrated) {
    if (TestPostgres::Selected()) GTEST_SKIP() << "a SQLite file of the first release";
    {
        // The tables of the first release, without a version table.
        Store first(file);
        first.AccountByUserId("old");
    }
    TestSqlite(file, "DROP TABLE schema_version");
    TestSqlite(file, "ALTER TABLE games DROP COLUMN node");
    // The index goes before its column, as SQLite refuses to drop a column that an index still
    // uses.
    TestSqlite(file, "DROP INDEX game_ledger_step");
    TestSqlite(file, "ALTER TABLE game_ledger DROP COLUMN step");
    TestSqlite(file, "DROP TABLE node_leases");
    Store store(file);
    EXPECT_EQ(store.SchemaVersion(), 3);
    EXPECT_EQ(store.AccountByUserId("old").userId, "old");
    store.StartGame(GameRow{"g", "s", 1, "playing", {}}, 2, {{store.AccountByUserId("old").id, 1}});
    // Works only if the migration restored the node column, by which a store finds the games it
    // left running.
    EXPECT_EQ(store.AbandonPlaying(), 1);
}

TEST_F(StoreTest, MoneyNeverGoesBelowZero) {
    Store store(file, StartingBalances{10, 0, 0});
    int64_t a = store.AccountByUserId("a").id;
    EXPECT_FALSE(store.Spend(a, 1, 11));
    // Spending exactly what is there is allowed, so zero is a valid balance and 11 of 10 is not.
    EXPECT_TRUE(store.Spend(a, 1, 10));
    EXPECT_EQ(store.Balance(a, 1), 0);
    // A failed exchange changes neither currency.
    EXPECT_FALSE(store.Exchange(a, 1, 5, 2, 5000));
    EXPECT_EQ(store.Balance(a, 2), 0);
}

TEST_F(StoreTest, InputIsBoundNotSplicedIntoSql) {
    Store store(file);
    const std::string hostile = "x'); DROP TABLE accounts; --";
    AccountRow row = store.AccountByUserId(hostile);
    EXPECT_EQ(row.userId, hostile);
    EXPECT_EQ(store.AccountByUserId(hostile).id, row.id);
    // The lookup by id shows that the accounts table still exists after the quote and the DROP.
    EXPECT_TRUE(store.Account(row.id));
}

class ServerStopTest : public ServerTest {};

TEST_F(ServerStopTest, StoppingSettlesARunningGameFromItsLedger) {
    // Bots that answer quickly bring the thirty steps about in a short time.
    config.botThink = std::chrono::milliseconds(20);
    Start();
    GameSocket socket;
    ASSERT_FALSE(socket.Connect(port, MockToken(port, "alice")));
    JoinAndReady(socket, "scmj-1");
    auto start = PayloadOf<GameStateUpdate>(socket.AwaitType(Message::Type::START_GAME_RESP));
    // Stopped in the middle, after thirty steps of play.
    std::optional<GameStateUpdate> update = start;
    for (int steps = 0; steps < 30;) {
        if (update) {
            ++steps;
            if (auto option = rules::BotPolicy::Choose(*update->state))
                socket.Send(Message::Type::SUBMIT_OPTION_REQ, SubmitOptionReq{start.gameId, *option, false});
        }
        Message message = socket.Next();
        // A game that ended by itself would leave nothing for the stop to settle, so the test
        // fails here instead of passing for the wrong reason.
        ASSERT_NE(message.msgType, Message::Type::N_GAME_OVER);
        // Clears the answered snapshot, or a message of another type would count a step and submit
        // the same option again.
        update.reset();
        if (message.msgType == Message::Type::N_STATE_UPDATE) update = PayloadOf<GameStateUpdate>(message);
    }
    server->Stop();
    EXPECT_TRUE(socket.AwaitClose().has_value());

    // Opened after Stop has returned, so it reads what the server left in the database and not a
    // game still being settled.
    Store store(config.database);
    EXPECT_EQ(store.Game(*start.gameId)->status, "abandoned");
    int64_t alice = store.AccountByUserId("alice").id, played = 0;
    std::map<int32_t, int64_t> humanSums;
    for (const LedgerRow& row : store.Ledger(*start.gameId)) {
        if (row.account == alice && row.kind == "play") played += row.amount;
        if (row.account != 0) humanSums[row.seat] += row.amount;
    }
    // The expected balance is worked out from the play lines, as the moves of the bots differ from
    // run to run.
    EXPECT_EQ(store.Balance(alice, 2), config.startingBeans + played);
    for (const auto& [seat, sum] : humanSums) EXPECT_EQ(sum, 0) << "seat " << seat << " is settled";
    // A restart finds nothing left to settle.
    EXPECT_EQ(store.AbandonPlaying(), 0);
}

}  // namespace
}  // namespace scmj::server::testing
