/*
 * Drives a real server over sockets and HTTP to check what happens when a player cannot pay what
 * it owes at the table. Each test finishes changing the shared config, calls Start(), and then
 * replays games until the player's own seat goes bankrupt. The revive calls are made from inside
 * the frame handler, while the game waits on that seat. What the handler saw comes back as flags
 * together with the play log, and the tests compare these with the account's balance in the store.
 */
#include <gtest/gtest.h>

#include "server/ApiCodes.h"
#include "server/GameRoom.h"
#include "server/Store.h"
#include "support/MatchSteps.h"
#include "support/ServerFixture.h"
#include "support/TablePlayer.h"

namespace scmj::server::testing {
namespace {

// A player with one bean at a table of rich computer players: the first payment it owes makes
// it bankrupt.
class BankruptcyTest : public ServerTest {
protected:
    void SetUp() override { config.startingBeans = 1; }

    // The flags concern the player's own seat in a single game; news of other seats is skipped.
    // Each try starts with a fresh one, so nothing carries over from a game without a bankruptcy.
    struct Outcome {
        PlayLog log;
        bool bankrupt = false;
        bool revived = false;
        bool lost = false;
    };

    // Plays games in `season` until the player goes bankrupt in one (a few tries: some deals never
    // make it pay); `onBankrupt` runs with the game id and turn of the bankruptcy.
    Outcome PlayUntilBankrupt(const std::string& token, bool revive, const std::string& season = "room1-1",
                              std::function<void(const std::string&, int32_t)> onBankrupt = {}) {
        // The season must already be in the config: the lookup result is dereferenced unchecked.
        const SeasonConfig& played = *config.FindSeason(season);
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Poor again: a game won before leaves the player too rich to go bankrupt.
            int64_t account = server->GetStore().AccountByUserId("poor").id;
            // AddBalance takes a difference, so a balance of 500 gets 1 - 500 = -499 and ends at
            // 1. The season's own prop type is used, which lets the same reset serve bean and
            // diamond tables.
            server->GetStore().AddBalance(account, played.propType, 1 - server->GetStore().Balance(account, played.propType));
            GameSocket socket;
            EXPECT_FALSE(socket.Connect(port, token));
            JoinAndReady(socket, season);
            Outcome outcome;
            outcome.log = PlayToGameOver(socket, [&](const Message& message, PlayLog& log) {
                if (message.msgType == Message::Type::N_FUND_UPDATE) {
                    auto update = PayloadOf<NFundUpdate>(message);
                    for (const SeatFundMsg& fund : *update.funds) {
                        if (fund.seat != log.seat) continue;
                        if (fund.action == SeatFundMsg::Action::ChargeDone) outcome.revived = true;
                        if (fund.action == SeatFundMsg::Action::Lose) outcome.lost = true;
                    }
                }
                if (message.msgType == Message::Type::N_BANKRUPT) {
                    auto bankrupt = PayloadOf<NBankrupt>(message);
                    // Only the first bankruptcy of the seat in a game is acted on; a later one
                    // neither revives nor calls `onBankrupt` again.
                    if (bankrupt.seat == log.seat && !outcome.bankrupt) {
                        outcome.bankrupt = true;
                        EXPECT_EQ(bankrupt.gameId, log.gameId);
                        // Runs before the next frame is read, so all its HTTP calls must fit
                        // within config.reviveLimit.
                        if (revive) Revive(token, *bankrupt.gameId, bankrupt.turn);
                        if (onBankrupt) onBankrupt(*bankrupt.gameId, bankrupt.turn);
                    }
                }
                return true;
            });
            if (outcome.bankrupt) return outcome;
        }
        ADD_FAILURE() << "the player never went bankrupt";
        return {};
    }

    // Walks the revive calls in order: refused while short, refused for a wrong turn, offered,
    // then paid by exchanges until the debt is covered. A failed ASSERT leaves only this method,
    // and the game is still played on.
    void Revive(const std::string& token, const std::string& gameId, int32_t turn) {
        std::string query = "?gameId=" + gameId + "&turn=" + std::to_string(turn) + "&token=" + token;
        // Done before any top-up: still short.
        EXPECT_EQ(Get(port, "/api/v1/shop/revive/packet/done" + query).Code(), codes::StillShort);
        // The wrong turn is no bankruptcy.
        EXPECT_EQ(Get(port, "/api/v1/shop/revive/packet?gameId=" + gameId + "&turn=" + std::to_string(turn + 1) + "&token=" + token).Code(),
                  codes::NotBankrupt);
        auto offer = Get(port, "/api/v1/shop/revive/packet" + query);
        ASSERT_EQ(offer.Code(), 0);
        auto items = offer.Data<ReviveData>();
        ASSERT_TRUE(items.item && !items.item->empty());
        int exchanges = 0, recharges = 0;
        for (const ReviveItem& item : *items.item) {
            // Nothing has been exchanged yet, so each item still shows the full starting diamonds,
            // as text.
            EXPECT_EQ(item.diamonds, std::to_string(config.startingDiamonds));
            exchanges += item.exchange.has_value();
            recharges += item.recharge.has_value();
        }
        EXPECT_GT(exchanges, 0);
        EXPECT_GT(recharges, 0);
        // Starts as a failure, so an empty list of exchanges cannot pass the final check.
        int32_t code = -1;
        // Exchanges add up in config order until the server stops answering StillShort. Any other
        // code ends the loop too, so an error, or a debt still open after the last exchange, fails
        // the check for 0 below.
        for (const ExchangeOffer& exchange : config.exchanges) {
            auto exchanged = Post(port, "/api/v1/shop/revive/packet" + query, "amount=" + std::to_string(exchange.pay));
            ASSERT_EQ(exchanged.Code(), 0);
            EXPECT_TRUE(exchanged.Data<ExchangeData>().beans);
            code = Get(port, "/api/v1/shop/revive/packet/done" + query).Code();
            if (code != codes::StillShort) break;
        }
        EXPECT_EQ(code, 0);
    }
};

TEST_F(BankruptcyTest, ABankruptPlayerRevivesByExchangeAndPlaysOn) {
    config.reviveLimit = std::chrono::milliseconds(10000);
    Start();
    std::string token = MockToken(port, "poor");
    Outcome outcome = PlayUntilBankrupt(token, true);
    EXPECT_TRUE(outcome.bankrupt);
    EXPECT_TRUE(outcome.revived);
    EXPECT_FALSE(outcome.lost);
    ASSERT_TRUE(outcome.log.over);
    // After the game the account holds what the table left it, nothing is locked in a stake.
    int64_t account = server->GetStore().AccountByUserId("poor").id;
    // Points into outcome.log.over, so it is valid only as long as `outcome` is.
    const CombatRecord* own = nullptr;
    for (const CombatRecord& record : *outcome.log.over->reviews)
        if (record.seat == outcome.log.seat) own = &record;
    ASSERT_TRUE(own);
    // The game over message carries balances as display text, so the stored amount of prop 2, the
    // beans, goes through DisplayBalance before comparing.
    for (const Player& player : *outcome.log.over->players)
        if (player.seat == outcome.log.seat)
            EXPECT_EQ(DisplayBalance(server->GetStore().Balance(account, 2)), *player.balance);
}

TEST_F(BankruptcyTest, ABankruptPlayerWhoDoesNotReviveIsOutAndTheGameEnds) {
    // Nobody calls the revive API here, so this short limit simply runs out and the seat loses.
    config.reviveLimit = std::chrono::milliseconds(300);
    Start();
    Outcome outcome = PlayUntilBankrupt(MockToken(port, "poor"), false);
    EXPECT_TRUE(outcome.bankrupt);
    EXPECT_TRUE(outcome.lost);
    EXPECT_FALSE(outcome.revived);
    EXPECT_TRUE(outcome.log.over);
}

TEST_F(BankruptcyTest, ASeasonPlayedInDiamondsOffersNoExchangeOfDiamonds) {
    config.startingDiamonds = 1;
    // A copy of room1-1 that differs only in id and prop type; it has to be in the config before
    // Start().
    SeasonConfig diamonds = *config.FindSeason("room1-1");
    diamonds.id = "room1-diamonds";
    diamonds.propType = 1;
    config.seasons.push_back(diamonds);
    // Time for the calls below, and well inside the wait for the next frame (the bankrupt seat's
    // frames pause for the whole limit).
    config.reviveLimit = std::chrono::milliseconds(5000);
    Start();
    std::string token = MockToken(port, "poor");
    int64_t account = server->GetStore().AccountByUserId("poor").id;
    // `revive` is false because the callback makes its own shop calls, and Revive expects
    // exchanges to be on offer.
    Outcome outcome = PlayUntilBankrupt(token, false, "room1-diamonds", [&](const std::string& gameId, int32_t turn) {
        // Diamonds bought during the game wait outside it until the revive.
        auto order = Post(port, "/api/v1/pay/order?token=" + token, "sku=diamond-60&turn=" + std::to_string(turn));
        ASSERT_EQ(order.Code(), 0);
        ASSERT_EQ(Post(port, "/api/v1/pay/v0/ack?token=" + token, "orderId=" + *order.Data<OrderData>().orderId).Code(), 0);
        // Read after the purchase is acknowledged, so the comparison at the end covers the refused
        // exchanges alone.
        const int64_t held = server->GetStore().Balance(account, 1);
        std::string query = "?gameId=" + gameId + "&turn=" + std::to_string(turn) + "&token=" + token;
        auto offer = Get(port, "/api/v1/shop/revive/packet" + query);
        ASSERT_EQ(offer.Code(), 0);
        auto items = offer.Data<ReviveData>();
        for (const ReviveItem& item : *items.item) EXPECT_FALSE(item.exchange) << item.ToString();
        for (const ExchangeOffer& exchange : config.exchanges) {
            auto answer = Post(port, "/api/v1/shop/revive/packet" + query, "amount=" + std::to_string(exchange.pay));
            EXPECT_EQ(answer.Code(), codes::NoExchange);
        }
        EXPECT_EQ(server->GetStore().Balance(account, 1), held);
    });
    EXPECT_TRUE(outcome.bankrupt);
}

}  // namespace
}  // namespace scmj::server::testing
