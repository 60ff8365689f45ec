#include <gtest/gtest.h>

#include "server/ClusterLink.h"
#include "server/Server.h"
#include "server/detail/Redis.h"
#include "server/detail/OutageLog.h"
#include "support/LogCapture.h"
#include "support/TestServer.h"

namespace scmj::server::detail {
namespace {

TEST(RedisTest, UrlsNameAHostOrASocketAndRefuseWhatTheyCannotMean) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* socket;
        const char* user;
        const char* password;
        int database;
    };
    const Case cases[] = {
        {"redis://127.0.0.1", "127.0.0.1", 6379, "", "", "", 0},
        {"redis://:s%40cret@localhost:6380/2", "localhost", 6380, "", "", "s@cret", 2},
        {"redis://node:pw@[::1]:7000", "::1", 7000, "", "node", "pw", 0},
        {"unix:///run/redis/redis.sock?password=pw&database=3", "", 6379, "/run/redis/redis.sock", "", "pw", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        RedisAddress address = ParseRedisUrl(c.url);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(address.socketPath, c.socket);
        EXPECT_EQ(address.user, c.user);
        EXPECT_EQ(address.password, c.password);
        EXPECT_EQ(address.database, c.database);
    }
    for (const char* bad : {"http://127.0.0.1", "redis://", "redis://host:0", "redis://host:99999", "redis://host/x",
                            "unix://relative.sock", "unix:///a.sock?colour=red", "redis://:%zz@host"})
        EXPECT_THROW(ParseRedisUrl(bad), std::invalid_argument) << bad;
}

TEST(RedisTest, ALoggedUrlShowsNoPassword) {
    const std::pair<const char*, const char*> cases[] = {
        {"redis://:hunter2@10.0.0.5:6379/1", "redis://:***@10.0.0.5:6379/1"},
        {"redis://app:hunter2@host", "redis://app:***@host"},
        {"unix:///run/r.sock?database=1&password=hunter2", "unix:///run/r.sock?database=1&password=***"},
        {"redis://host:6379", "redis://host:6379"},
    };
    for (const auto& [url, masked] : cases) EXPECT_EQ(MaskRedisUrl(url), masked);
}

TEST(RedisTest, MessagesBetweenNodesKeepEveryFieldAndRefuseTruncatedBytes) {
    ClusterMessage message;
    message.kind = ClusterMessage::Kind::Submit;
    message.from = "node-a";
    message.account = -5'000'000'000;
    message.play = "0123abcd";
    message.seq = "17";
    message.bytes = {0, 1, 2, 255};
    const std::string bytes = message.Encode();
    auto decoded = ClusterMessage::Decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, message.kind);
    EXPECT_EQ(decoded->from, message.from);
    EXPECT_EQ(decoded->account, message.account);
    EXPECT_EQ(decoded->play, message.play);
    EXPECT_EQ(decoded->seq, message.seq);
    EXPECT_EQ(decoded->bytes, message.bytes);
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{12}})
        EXPECT_FALSE(ClusterMessage::Decode(bytes.substr(0, size))) << size;
    EXPECT_FALSE(ClusterMessage::Decode(std::string(1, '\x7f') + bytes.substr(1)));
}

// An outage that fails five times a second logs one line, then one a period with the count it
// stands for, and one when it ends.
TEST(RedisTest, AnOutageIsLoggedOnceAPeriodAndAtItsEnd) {
    testing::LogCapture log;
    OutageLog outage(std::chrono::seconds(30));
    const auto start = OutageLog::Clock::now();
    for (int i = 0; i < 200; ++i) outage.Failed("the subscription broke", start + std::chrono::milliseconds(200 * i));
    outage.Ended("subscribed again");
    outage.Ended("subscribed again");
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
        if (line.find("subscri") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("(150 times since the last line)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("subscribed again"), std::string::npos);
    EXPECT_FALSE(outage.Down());
}

TEST(RedisTest, SeveralNodesRefuseToStartOnADatabaseFileOfTheirOwn) {
    auto folder = testing::FreshFolder();
    ServerConfig config = testing::TestConfig(folder);
    config.redis = "redis://127.0.0.1:6379";
    Server server(config);
    try {
        server.Start();
        ADD_FAILURE() << "a node started with --redis on a SQLite file";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("postgresql://"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace scmj::server::detail
