// A season's table rules: read from the configuration with the rule book's defaults, refused with a
// message naming the key, and in force in the season's games.
#include <gtest/gtest.h>

#include "server/ServerConfig.h"
#include "support/MatchSteps.h"
#include "support/ServerFixture.h"
#include "support/TablePlayer.h"

namespace scmj::server::testing {
namespace {

using Rules = rules::SeasonRules;

TEST(SeasonSettings, ASeasonWithoutSettingsPlaysByTheDefaultsOfTheRuleBook) {
    const ServerConfig config = ServerConfig::FromJson(R"({"seasons": [{"id": "s1", "cardinal": 10}]})");
    const Rules& settings = config.seasons.at(0).settings;
    EXPECT_TRUE(settings.exchangeThree);
    EXPECT_EQ(settings.discardKongPay, Rules::DiscardKongPay::TwoBase);
    EXPECT_EQ(settings.selfDrawBonus, Rules::SelfDrawBonus::OneFan);
    EXPECT_EQ(settings.fanCap, 4);
    EXPECT_TRUE(settings.showHand);
    EXPECT_EQ(settings.showHandMultiplier, 2);
    EXPECT_TRUE(settings.ghosts.empty());
    EXPECT_TRUE(settings.lastTileExtra);
    EXPECT_TRUE(settings.goldenSingleWait);
    for (const SeasonConfig& season : ServerConfig::Defaults().seasons) EXPECT_NO_THROW(season.settings.Validate());
}

TEST(SeasonSettings, EverySettingIsReadFromTheSeason) {
    const ServerConfig config = ServerConfig::FromJson(R"({"seasons": [{"id": "s1", "settings": {
        "exchangeThree": false, "discardKongPay": 1, "selfDrawBonus": "base", "fanCap": 6, "showHand": false,
        "showHandMultiplier": 3, "ghosts": [37, 1], "lastTileExtra": false, "goldenSingleWait": false}}]})");
    const Rules& settings = config.seasons.at(0).settings;
    EXPECT_FALSE(settings.exchangeThree);
    EXPECT_EQ(settings.discardKongPay, Rules::DiscardKongPay::OneBase);
    EXPECT_EQ(settings.selfDrawBonus, Rules::SelfDrawBonus::OneBase);
    EXPECT_EQ(settings.fanCap, 6);
    EXPECT_FALSE(settings.showHand);
    EXPECT_EQ(settings.showHandMultiplier, 3);
    EXPECT_EQ(settings.ghosts, (std::vector<int32_t>{37, 1}));
    EXPECT_FALSE(settings.lastTileExtra);
    EXPECT_FALSE(settings.goldenSingleWait);
}

TEST(SeasonSettings, AValueOutOfRangeIsRefusedNamingTheSeasonAndTheKey) {
    struct Case {
        const char* settings;
        const char* key;
    };
    for (const Case& c : {Case{R"({"fanCap": 7})", "fanCap"}, Case{R"({"fanCap": 2})", "fanCap"},
                          Case{R"({"fanCap": "4"})", "fanCap"}, Case{R"({"discardKongPay": 3})", "discardKongPay"},
                          Case{R"({"selfDrawBonus": "twice"})", "selfDrawBonus"}, Case{R"({"showHand": 1})", "showHand"},
                          Case{R"({"showHandMultiplier": 0})", "showHandMultiplier"}, Case{R"({"ghosts": [49]})", "ghosts"},
                          Case{R"({"ghosts": [10]})", "ghosts"}, Case{R"({"ghosts": [5, 5]})", "ghosts"},
                          Case{R"({"ghosts": 5})", "ghosts"}, Case{R"({"exchange": false})", "exchange"},
                          Case{R"([true])", "settings"}}) {
        SCOPED_TRACE(c.settings);
        try {
            ServerConfig::FromJson(std::string(R"({"seasons": [{"id": "s9", "settings": )") + c.settings + "}]}");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("s9"), std::string::npos) << message;
            EXPECT_NE(message.find(c.key), std::string::npos) << message;
        }
    }
}

class SeasonSettingsGame : public ServerTest {};

// A whole game of the season under settings other than the defaults, one human seat among bots.
TEST_F(SeasonSettingsGame, TheSeasonsGamesArePlayedByItsSettings) {
    const ServerConfig read = ServerConfig::FromJson(R"({"seasons": [{"id": "odd", "rule": "scmj", "cardinal": 10,
        "settings": {"exchangeThree": false, "discardKongPay": 1, "selfDrawBonus": "base", "fanCap": 6,
                     "showHand": false, "ghosts": [37], "lastTileExtra": false, "goldenSingleWait": false}}]})");
    config.seasons = read.seasons;
    Start();
    GameSocket socket;
    ASSERT_FALSE(socket.Connect(port, MockToken(port, "alice")));
    JoinAndReady(socket, "odd");

    bool first = true;
    int32_t maxFan = 0;
    auto log = PlayToGameOver(socket, [&](const Message& message, PlayLog&) {
        if (message.msgType != Message::Type::START_GAME_RESP && message.msgType != Message::Type::N_STATE_UPDATE) return true;
        const MajGame state = *PayloadOf<GameStateUpdate>(message).state;
        EXPECT_EQ(state.tableData->ghosts.value_or(std::vector<int32_t>{}), std::vector<int32_t>{37});
        for (const MajOption& option : state.options.value_or(std::vector<MajOption>{})) {
            EXPECT_NE(option.op, MajOperation::ShowBlock);
            EXPECT_NE(option.op, MajOperation::Exchange);
            if (first) {
                EXPECT_EQ(option.op, MajOperation::Lacking) << "no exchange stage";
            }
        }
        first = false;
        if (state.trade && state.trade->bills)
            for (const MajBills& bills : *state.trade->bills)
                for (const std::string& name : *bills.combines) {
                    EXPECT_NE(name, "海底捞月");
                    EXPECT_NE(name, "海底炮");
                    EXPECT_NE(name, "金钩钓");
                    EXPECT_NE(name, "自摸") << "self-draw adds a base score in this season";
                }
        return true;
    });
    ASSERT_TRUE(log.over);
    for (const CombatRecord& record : *log.over->reviews) maxFan = std::max(maxFan, record.maxComboRate);
    EXPECT_LE(maxFan, 6);
}

}  // namespace
}  // namespace scmj::server::testing
