// The store on PostgreSQL where several callers (or nodes) reach one database at once: money
// moves exactly once however the transactions interleave.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "server/Store.h"
#include "support/TestPostgres.h"

namespace scmj::server::testing {
namespace {

class StorePostgresTest : public ::testing::Test {
protected:
    // Each thread has a store of its own, as separate nodes would.
    template <typename Work>
    void OnThreads(int count, Work work) {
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

    std::string url = TestPostgres::Instance().NewDatabase();
};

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
    OnThreads(12, [&](Store& node, int) {
        if (node.PayOrder("o1", account)) ++paid;
    });
    EXPECT_EQ(paid.load(), 1);
    EXPECT_EQ(store.Balance(account, 1), 70);
    EXPECT_EQ(store.Order("o1")->status, 1);
}

TEST_F(StorePostgresTest, OneBalanceStakedInManyGamesAtOnceIsStakedOnce) {
    Store store(url, StartingBalances{0, 5000, 0});
    const int64_t account = store.AccountByUserId("player").id;
    std::vector<std::vector<int64_t>> stakes(12);
    OnThreads(12, [&](Store& node, int i) {
        const std::string gameId = "g" + std::to_string(i);
        stakes[i] = node.StartGame(GameRow{gameId, "s", 1, "playing", {}}, 2, {{account, 1}});
    });
    int64_t staked = 0;
    for (const auto& game : stakes) staked += game.at(0);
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
        for (int k = 0; k < 3; ++k)
            if (i % 2 ? node.Spend(account, 1, 5) : node.Exchange(account, 1, 5, 2, 5000)) ++done;
    });
    EXPECT_EQ(done.load(), 20);
    EXPECT_EQ(store.Balance(account, 1), 0);
    EXPECT_EQ(store.Balance(account, 2) % 5000, 0);
}

TEST_F(StorePostgresTest, TheSchemaIsMadeOnceAndANewerOneIsRefused) {
    OnThreads(4, [&](Store& node, int) { EXPECT_EQ(node.SchemaVersion(), 2); });
    EXPECT_EQ(TestPostgres::Column(url, "SELECT count(*) FROM schema_version"), std::vector<std::string>{"2"});
    TestPostgres::Column(url, "INSERT INTO schema_version(version, applied_at) VALUES (99, 0)");
    try {
        Store newer(url);
        FAIL() << "a database of a later version was opened";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("99"), std::string::npos) << error.what();
    }
}

TEST_F(StorePostgresTest, AWrongUrlFailsWithTheReason) {
    try {
        Store store(TestPostgres::Instance().Url("no_such_database"));
        FAIL() << "opened a database that does not exist";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("no_such_database"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace scmj::server::testing
