#include <gtest/gtest.h>

#include "server/Secrets.h"
#include "server/ServerConfig.h"

#include <algorithm>

namespace scmj::server {
namespace {

TEST(ServerConfigTest, DefaultsGiveSeasonsOfBothRulesAndShopOffers) {
    ServerConfig config = ServerConfig::Defaults();
    EXPECT_EQ(config.host, "127.0.0.1");
    EXPECT_FALSE(config.allowMockLogin);
    int scmj = 0, levels = 0;
    for (const SeasonConfig& season : config.seasons) (season.rule == "scmj" ? scmj : levels)++;
    EXPECT_GT(scmj, 0);
    EXPECT_GT(levels, 0);
    EXPECT_FALSE(config.recharges.empty());
    EXPECT_FALSE(config.exchanges.empty());
    // Beginners meet the simple computer player, every other season the strong one.
    for (const SeasonConfig& season : config.seasons)
        EXPECT_EQ(season.settings.computer, season.id == "scmj-1" ? rules::SeasonRules::Computer::Basic
                                                                  : rules::SeasonRules::Computer::Strong)
            << season.id;
    const auto basic = ServerConfig::FromJson(R"({"seasons": [{"id": "s", "settings": {"computer": "basic"}}]})");
    EXPECT_EQ(basic.seasons.back().settings.computer, rules::SeasonRules::Computer::Basic);
}

TEST(ServerConfigTest, DefaultSeasonsLeaveANewcomerRoomToWinAndAWayInForEveryBalance) {
    ServerConfig config = ServerConfig::Defaults();
    auto admits = [](const SeasonConfig& season, int64_t balance) {
        return balance >= season.balanceMin && (season.balanceMax <= 0 || balance <= season.balanceMax);
    };
    std::vector<const SeasonConfig*> scmj;
    for (const SeasonConfig& season : config.seasons)
        if (season.rule == "scmj") scmj.push_back(&season);
    ASSERT_FALSE(scmj.empty());
    // A hand moves far less than a hundred base scores: the first season keeps a newcomer who
    // wins or loses a few hands.
    const SeasonConfig& first = *scmj.front();
    const int64_t margin = 100 * int64_t{first.cardinal};
    EXPECT_TRUE(admits(first, config.startingBeans - margin));
    EXPECT_TRUE(admits(first, config.startingBeans + margin));
    int64_t lowest = first.balanceMin;
    for (const SeasonConfig* season : scmj) lowest = std::min(lowest, season->balanceMin);
    for (int64_t balance = lowest; balance < int64_t{1} << 50; balance = balance * 5 / 4 + 1) {
        bool admitted = std::any_of(scmj.begin(), scmj.end(), [&](const SeasonConfig* s) { return admits(*s, balance); });
        EXPECT_TRUE(admitted) << balance << " beans fit no season";
    }
}

TEST(ServerConfigTest, ALevelFamilyResolvesToTheLevelThePlayedGamesUnlock) {
    // The thresholds of the level list: level k from 1 + 15 × (1 + … + (k − 1)) games.
    ServerConfig defaults = ServerConfig::Defaults();
    ServerConfig three = ServerConfig::FromJson(R"({"seasons": [
        {"id": "b", "rule": "room1", "name": "two", "level": 2}, {"id": "a", "rule": "room1", "name": "one", "level": 1},
        {"id": "c", "rule": "room1", "name": "five", "level": 5}, {"id": "s", "rule": "scmj", "name": "s", "level": 9}]})");
    struct Case {
        const ServerConfig* config;
        int32_t played;
        const char* season;
    };
    for (const Case& c : {Case{&defaults, 0, "room1-1"}, Case{&defaults, 15, "room1-1"}, Case{&defaults, 16, "room1-2"},
                          Case{&defaults, 46, "room1-3"}, Case{&defaults, 540, "room1-8"}, Case{&defaults, 541, "room1-9"},
                          Case{&defaults, 1'000'000, "room1-9"}, Case{&three, 0, "a"}, Case{&three, 16, "b"},
                          Case{&three, 150, "b"}, Case{&three, 151, "c"}, Case{&three, 100'000, "c"}}) {
        SCOPED_TRACE(c.played);
        const SeasonConfig* level = c.config->LevelFor("room1", c.played);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->id, c.season);
    }
    EXPECT_EQ(defaults.LevelFor("none", 16), nullptr);
    // Without a level 1 the family starts at its lowest level.
    ServerConfig high = ServerConfig::FromJson(R"({"seasons": [{"id": "x", "rule": "room1", "name": "x", "level": 4},
        {"id": "y", "rule": "room1", "name": "y", "level": 3}]})");
    EXPECT_EQ(high.LevelFor("room1", 0)->id, "y");
}

TEST(ServerConfigTest, AFileOverridesOnlyWhatItNames) {
    ServerConfig config = ServerConfig::FromJson(R"({
        "port": 4321,
        "timeouts": {"botWait": 0.5, "turn": 8, "deal": 1.5},
        "startingBalances": {"beans": 7},
        "seasons": [{"id": "s1", "rule": "scmj", "name": "one", "cardinal": 50, "balanceMin": 5, "propType": 3}]
    })");
    EXPECT_EQ(config.port, 4321);
    EXPECT_EQ(config.botWait, std::chrono::milliseconds(500));
    EXPECT_EQ(config.turnTimeout, std::chrono::milliseconds(8000));
    EXPECT_EQ(config.dealTime, std::chrono::milliseconds(1500));
    EXPECT_EQ(config.startingBeans, 7);
    EXPECT_EQ(config.startingDiamonds, ServerConfig::Defaults().startingDiamonds);
    ASSERT_EQ(config.seasons.size(), 1u);
    EXPECT_EQ(config.seasons[0].cardinal, 50);
    EXPECT_EQ(config.seasons[0].propType, 3);
    EXPECT_FALSE(config.recharges.empty());
}

TEST(ServerConfigTest, BadConfigurationsFailWithAReadableMessage) {
    for (const char* text : {"[1, 2]", "{\"port\": \"x\"}", "{\"seasons\": [{\"rule\": \"scmj\"}]}",
                             "{\"seasons\": [{\"id\": \"s\", \"propType\": 9}]}", "{not json"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ServerConfig::FromJson(text), std::runtime_error);
    }
    EXPECT_THROW(ServerConfig::FromFile("/nonexistent/scmj.json"), std::runtime_error);
}

TEST(ServerConfigTest, EveryBadValueIsRefusedWithAMessageNamingItsKey) {
    struct Case {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {R"({"port": 70000})", "port"},
        {R"({"port": -1})", "port"},
        {R"({"port": 80.5})", "port"},
        {R"({"host": ""})", "host"},
        {R"({"node": ""})", "node"},
        {R"({"threads": -2})", "threads"},
        {R"({"allowMockLogin": "yes"})", "allowMockLogin"},
        {R"({"timeouts": {"httpRead": 0}})", "timeouts.httpRead"},
        {R"({"timeouts": {"turn": -5}})", "timeouts.turn"},
        {R"({"timeouts": {"botWait": "3"}})", "timeouts.botWait"},
        {R"({"timeouts": {"upgrade": 1e300}})", "timeouts.upgrade"},
        {R"({"timeouts": {"tokenHours": 0}})", "timeouts.tokenHours"},
        {R"({"timeouts": {"codeSeconds": -1}})", "timeouts.codeSeconds"},
        {R"({"timeouts": {"httpReed": 3}})", "timeouts.httpReed"},
        {R"({"outboundQueueLimit": 0})", "outboundQueueLimit"},
        {R"({"codeWaitSeconds": -1})", "codeWaitSeconds"},
        {R"({"codeMaxTries": 0})", "codeMaxTries"},
        {R"({"startingBalances": {"beans": -1}})", "startingBalances.beans"},
        {R"({"seasons": [{"id": "s", "cardinal": 0}]})", "seasons[0].cardinal"},
        {R"({"seasons": [{"id": "s", "balanceMin": 500, "balanceMax": 100}]})", "seasons[0].balanceMax"},
        {R"({"seasons": [{"id": "s"}, {"id": "s"}]})", "seasons[1].id"},
        {R"({"seasons": [{"id": "s", "ticket": -3}]})", "seasons[0].ticket"},
        {R"({"recharges": [{"sku": "x", "price": -1}]})", "recharges[0].price"},
        {R"({"exchanges": [{"pay": 0, "got": 5}]})", "exchanges[0].pay"},
        {R"({"seasons": [{"id": "s", "settings": {"computer": "clever"}}]})", "computer"},
        {R"({"prot": 3324})", "prot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ServerConfig::FromJson(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
}

TEST(SecretsTest, ExpiryTextRoundTripsAndReadsOffsets) {
    auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    std::string text = FormatExpire(now);
    ASSERT_EQ(text.size(), 20u);
    EXPECT_EQ(text.back(), 'Z');
    EXPECT_EQ(ParseExpire(text), now);
    EXPECT_EQ(ParseExpire("2030-01-01T08:00:00+08:00"), ParseExpire("2030-01-01T00:00:00Z"));
    EXPECT_EQ(ParseExpire("2030-01-01T00:00:00-01:30"), ParseExpire("2030-01-01T01:30:00Z"));
    for (const char* bad : {"", "2030-01-01", "2030-01-01T00:00:00", "2030-01-01T00:00:00+0800", "2030-01-01 00:00:00Z"})
        EXPECT_FALSE(ParseExpire(bad)) << bad;
}

TEST(SecretsTest, RandomValuesAreLongAndDistinct) {
    EXPECT_EQ(RandomHex(16).size(), 32u);
    EXPECT_NE(RandomHex(16), RandomHex(16));
    std::string digits = RandomDigits(6);
    EXPECT_EQ(digits.size(), 6u);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace scmj::server
