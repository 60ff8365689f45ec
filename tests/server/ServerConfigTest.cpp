#include <gtest/gtest.h>

#include "server/Secrets.h"
#include "server/ServerConfig.h"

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
}

TEST(ServerConfigTest, AFileOverridesOnlyWhatItNames) {
    ServerConfig config = ServerConfig::FromJson(R"({
        "port": 4321,
        "timeouts": {"botWait": 0.5, "turn": 8},
        "startingBalances": {"beans": 7},
        "seasons": [{"id": "s1", "rule": "scmj", "name": "one", "cardinal": 50, "balanceMin": 5, "propType": 3}]
    })");
    EXPECT_EQ(config.port, 4321);
    EXPECT_EQ(config.botWait, std::chrono::milliseconds(500));
    EXPECT_EQ(config.turnTimeout, std::chrono::milliseconds(8000));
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
