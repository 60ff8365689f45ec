// The store on PostgreSQL where several callers (or nodes) reach one database at once: money
// moves exactly once however the transactions interleave.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include <boost/asio/io_context.hpp>

#include "server/GameJournal.h"
#include "server/Store.h"
#include "support/TestPostgres.h"

namespace scmj::server::testing {
namespace {

// Gives each test an empty database and the means to disturb it. The administrative SQL runs
// through the "postgres" database, so it still works while the tested one refuses connections.
class StorePostgresTest : public ::testing::Test {
protected:
    // Each thread has a store of its own, as separate nodes would.
    template <typename Work>
    void OnThreads(int count, Work work) {
        // Every thread opens its store before it waits here, so the calls in work begin together
        // and are not spread out by the cost of connecting.
        std::barrier start(count);
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                Store store(url, StartingBalances{0, 5000, 0}, 2);
                start.arrive_and_wait();
                work(store, i);
            });
        for (std::thread& thread : threads) thread.join();
    }

    // What a restart of PostgreSQL does to the store's connections: every session ends.
    void EndSessions() {
        // Spares the session that runs the statement; ending itself would make the query fail.
        TestPostgres::Column(Admin(), "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + Name() +
                                          "' AND pid <> pg_backend_pid()");
    }
    // While away, the database takes no connection at all.
    void SetAway(bool away) {
        TestPostgres::Column(Admin(), "ALTER DATABASE " + Name() + " ALLOW_CONNECTIONS " + (away ? "false" : "true"));
        // Refusing new connections leaves open ones alone, so they are ended as well. It comes
        // second, or the store could reconnect in between.
        if (away) EndSessions();
    }
    std::string Name() const { return url.substr(std::string("postgresql:///").size(), url.find('?') - std::string("postgresql:///").size()); }
    static std::string Admin() { return TestPostgres::Instance().Url("postgres"); }

    // GoogleTest builds a new fixture for each test, so no test sees the rows of another.
    std::string url = TestPostgres::Instance().NewDatabase();
};

TEST_F(StorePostgresTest, ConnectionsThatBrokeWhileIdleAreMadeAgainBeforeTheyAreLent) {
    Store store(url, StartingBalances{0, 5000, 0}, 4);
    const int64_t account = store.AccountByUserId("idle").id;
    // Four callers at once leave four connections in the pool.
    std::barrier together(4);
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i)
        callers.emplace_back([&] {
            // Starting together makes the reads overlap; one after the other, they could all be
            // served by a single connection.
            together.arrive_and_wait();
            for (int k = 0; k < 20; ++k) store.Balance(account, 2);
        });
    for (std::thread& caller : callers) caller.join();
    EndSessions();
    // Reads, single writes and transactions: none meets a dead connection.
    for (int i = 0; i < 4; ++i) {
        // Adds one and spends one, so each round must end at the starting 5000. A write that was
        // lost or repeated after a reconnect would show in the balance.
        EXPECT_NO_THROW(store.AddBalance(account, 2, 1));
        EXPECT_NO_THROW(EXPECT_TRUE(store.Spend(account, 2, 1)));
        EXPECT_NO_THROW(EXPECT_EQ(store.Balance(account, 2), 5000));
    }
}

TEST_F(StorePostgresTest, GameWritesWaitWhileTheDatabaseIsAwayAndLandOnceAtTheNextStart) {
    Store store(url, StartingBalances{0, 5000, 0});
    const int64_t a = store.AccountByUserId("a").id, b = store.AccountByUserId("b").id;
    store.StartGame(GameRow{"g1", "s", 1, "playing", {}}, 2, {{a, 1}, {b, 2}});
    const auto file = std::filesystem::temp_directory_path() / ("scmj-journal-" + Name());
    boost::asio::io_context io;
    GameWrite play{"g1", 1, 4, {{1, a, 0, "play", -700}, {2, b, 0, "play", 700}}, std::nullopt};
    // The second write both moves 300 and ends the game. With the 700 of the first, a goes from
    // 5000 to 4000 and b to 6000, which is what the balances are compared with below.
    GameWrite end{"g1", 2, 9, {{1, a, 0, "play", -300}, {2, b, 0, "play", 300}}, GameWrite::End{"finished", {7}, {{a, false, 0, 0, 0}, {b, true, 2, 1, 3}}}};
    {
        // The inner scope destroys this journal while the database is still away, so what waits
        // can survive only in the file.
        GameJournal journal(store, file, io.get_executor());
        SetAway(true);
        // False means not saved yet, not lost: both writes are counted as waiting and kept in the
        // file.
        EXPECT_FALSE(journal.Write(play));
        EXPECT_FALSE(journal.Write(end));
        EXPECT_EQ(journal.Waiting(), 2u);
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_FALSE(journal.Flush());
    }
    SetAway(false);
    // The node stopped meanwhile: its next start saves what waited, and a second copy of the
    // same writes (a commit whose answer was lost) lands nothing more.
    const auto copy = file.string() + ".copy";
    // Copied before the first flush, because a complete flush removes the file.
    std::filesystem::copy_file(file, copy);
    for (const std::filesystem::path& journalFile : {file, std::filesystem::path(copy)}) {
        GameJournal restarted(store, journalFile, io.get_executor());
        EXPECT_EQ(restarted.Waiting(), 2u);
        // For the copy too, true is expected: writes the store already has count as done, or the
        // journal would keep them forever.
        EXPECT_TRUE(restarted.Flush());
        EXPECT_EQ(restarted.Waiting(), 0u);
        EXPECT_FALSE(std::filesystem::exists(journalFile));
    }
    EXPECT_EQ(store.Game("g1")->status, "finished");
    EXPECT_EQ(store.Balance(a, 2), 4000);
    EXPECT_EQ(store.Balance(b, 2), 6000);
    EXPECT_EQ(store.Stats(b).total, 1);
    EXPECT_EQ(store.Stats(b).victory, 1);
    // Two writes of two seats make four lines. Landing the copy again would make eight.
    EXPECT_EQ(TestPostgres::Column(url, "SELECT COUNT(*) FROM game_ledger WHERE kind = 'play'"), std::vector<std::string>{"4"});
}

TEST_F(StorePostgresTest, AnOrderPaidFromManyPlacesAtOnceIsCreditedOnce) {
    Store store(url, StartingBalances{10, 0, 0});
    const int64_t account = store.AccountByUserId("buyer").id;
    OrderRow order;
    order.orderId = "o1";
    order.tradeNo = "T1";
    order.account = account;
    order.gateway = "v0";
    order.sku = "diamond-60";
    order.price = 6;
    order.diamonds = 60;
    store.CreateOrder(order);
    std::atomic<int> paid{0};
    // Twelve nodes try to pay the same order. PayOrder is true just for the caller whose
    // transaction changed it.
    OnThreads(12, [&](Store& node, int) {
        if (node.PayOrder("o1", account)) ++paid;
    });
    EXPECT_EQ(paid.load(), 1);
    // The 10 diamonds of the start plus the 60 of one order; a second credit would give 130.
    EXPECT_EQ(store.Balance(account, 1), 70);
    EXPECT_EQ(store.Order("o1")->status, 1);
}

TEST_F(StorePostgresTest, OneBalanceStakedInManyGamesAtOnceIsStakedOnce) {
    Store store(url, StartingBalances{0, 5000, 0});
    const int64_t account = store.AccountByUserId("player").id;
    // Sized in advance, so each thread writes its own element and needs no lock.
    std::vector<std::vector<int64_t>> stakes(12);
    OnThreads(12, [&](Store& node, int i) {
        const std::string gameId = "g" + std::to_string(i);
        stakes[i] = node.StartGame(GameRow{gameId, "s", 1, "playing", {}}, 2, {{account, 1}});
    });
    int64_t staked = 0;
    for (const auto& game : stakes) staked += game.at(0);
    // Whoever comes first takes the whole balance and the others stake nothing. Two games that
    // both read 5000 before either took it would give 10000.
    EXPECT_EQ(staked, 5000);
    EXPECT_EQ(store.Balance(account, 2), 0);
    // Settling every game gives the money back once.
    for (int i = 0; i < 12; ++i) store.EndGame("g" + std::to_string(i), "abandoned", {});
    EXPECT_EQ(store.Balance(account, 2), 5000);
}

TEST_F(StorePostgresTest, SpendsAndExchangesAtOnceNeverTakeMoreThanTheBalance) {
    Store store(url, StartingBalances{100, 0, 0});
    const int64_t account = store.AccountByUserId("spender").id;
    std::atomic<int> done{0};
    OnThreads(12, [&](Store& node, int i) {
        // 36 attempts at 5 each want 180 from a balance of 100, so exactly 20 can succeed. Odd
        // threads spend and even ones exchange, which makes both kinds compete for the same
        // balance.
        for (int k = 0; k < 3; ++k)
            if (i % 2 ? node.Spend(account, 1, 5) : node.Exchange(account, 1, 5, 2, 5000)) ++done;
    });
    EXPECT_EQ(done.load(), 20);
    EXPECT_EQ(store.Balance(account, 1), 0);
    // How many of the 20 were exchanges depends on timing, but each credits a full 5000 or
    // nothing.
    EXPECT_EQ(store.Balance(account, 2) % 5000, 0);
}

TEST_F(StorePostgresTest, TheSchemaIsMadeOnceAndANewerOneIsRefused) {
    // The race is in the constructors, where four stores find an empty database at about the same
    // time.
    OnThreads(4, [&](Store& node, int) { EXPECT_EQ(node.SchemaVersion(), 3); });
    // One row for each version step; a step run twice would add to the count or fail.
    EXPECT_EQ(TestPostgres::Column(url, "SELECT count(*) FROM schema_version"), std::vector<std::string>{"3"});
    TestPostgres::Column(url, "INSERT INTO schema_version(version, applied_at) VALUES (99, 0)");
    try {
        Store newer(url);
        FAIL() << "a database of a later version was opened";
    } catch (const std::exception& error) {
        // The message has to name the version found, so that an operator can tell why the node
        // does not start.
        EXPECT_NE(std::string(error.what()).find("99"), std::string::npos) << error.what();
    }
}

TEST_F(StorePostgresTest, AWrongUrlFailsWithTheReason) {
    try {
        Store store(TestPostgres::Instance().Url("no_such_database"));
        FAIL() << "opened a database that does not exist";
    } catch (const std::exception& error) {
        // The name of the database must survive into the message, not just a general connection
        // failure.
        EXPECT_NE(std::string(error.what()).find("no_such_database"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace scmj::server::testing
