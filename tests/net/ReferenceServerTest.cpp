#include "ClientNetFixture.h"

#include "net/LocalKey.h"
#include "net/MajApi.h"
#include "net/TokenUrl.h"
#include "server/Server.h"

namespace scmj::testing {
namespace {

// The whole client stack against the reference server, in-process on a free loopback port.
struct ReferenceServerTest : ClientNetFixture {
    std::unique_ptr<server::Server> game;
    std::unique_ptr<Connection> connection;

    ReferenceServerTest() {
        server::ServerConfig config = server::ServerConfig::Defaults();
        config.port = 0;
        config.database = ":memory:";
        config.allowMockLogin = true;
        game = std::make_unique<server::Server>(config);
        game->Start();
        HttpManager::TEST_BASE_URL = game->HttpBase();
        Connection::TEST_BASE_URL = "ws://127.0.0.1:" + std::to_string(game->Port());
    }

    ~ReferenceServerTest() override {
        connection.reset();
        game->Stop();
    }

    void Connect() {
        MajHttp::hadReadedDisk = true;  // a first start: nothing stored
        connection = std::make_unique<Connection>();
        connection->Start();
        ASSERT_TRUE(Pump([&] { return connection->IsOpen(); }));
    }
};

TEST_F(ReferenceServerTest, AFirstStartFetchesAMockTokenOpensTheSocketAndPings) {
    Connect();
    ASSERT_TRUE(HttpManager::Token.has_value());
    EXPECT_EQ(engine::Preferences::Default().GetString(LocalKey::TOKEN), HttpManager::Token);
    std::optional<std::pair<int32_t, int32_t>> pong;
    engine::Spawn(connection->Send<PingReq, PingResp>(
        Message::Type::PING_REQ, PingReq{4242},
        [&](int32_t code, std::optional<PingResp> resp) { pong.emplace(code, resp ? resp->time : -1); }, 1.0f));
    // Frames of no length while the ping travels: its second is frame time, and a loaded server
    // may take longer than sixty frames to answer.
    ASSERT_TRUE(Pump([&] { return pong.has_value(); }, 0.0f));
    EXPECT_EQ(*pong, std::make_pair(0, 4242));
    for (const auto& line : Lines()) EXPECT_EQ(line.find(*HttpManager::Token), std::string::npos) << line;
}

TEST_F(ReferenceServerTest, CallsWithATokenAreAnsweredAndWithoutOneNeverLeave) {
    Connect();
    std::optional<int32_t> profileCode;
    std::optional<NLoginProfile> profile;
    MajApi::GetProfile([&](int32_t code, std::string, std::optional<NLoginProfile> record) {
        profileCode = code;
        profile = std::move(record);
    });
    std::optional<SeasonResponse> seasons;
    MajApi::GetSeasonList("scmj", [&](int32_t code, std::string, std::optional<SeasonResponse> record) {
        EXPECT_EQ(code, 0);
        seasons = std::move(record);
    });
    ASSERT_TRUE(Pump([&] { return profileCode && seasons; }));
    EXPECT_EQ(*profileCode, 0);
    ASSERT_TRUE(profile.has_value());
    EXPECT_TRUE(seasons->list.has_value());

    // A token the server does not know is refused by the server.
    HttpManager::Token = MajHttp::localToken = "not-a-token";
    std::optional<int32_t> refused;
    MajApi::GetCombatProfile([&](int32_t code, std::string, std::optional<CombatProfile>) { refused = code; });
    ASSERT_TRUE(Pump([&] { return refused.has_value(); }));
    EXPECT_NE(*refused, 0);

    // No token at all: the call ends at once with 5000.
    HttpManager::Token.reset();
    MajHttp::localToken.reset();
    std::optional<int32_t> withoutToken;
    MajApi::GameResume([&](int32_t code, std::string, std::optional<GamePlayingInfo>) { withoutToken = code; });
    EXPECT_EQ(withoutToken, 5000);
}

TEST_F(ReferenceServerTest, ARefreshReplacesTheTokenForCallsAndForTheNextSocketOpen) {
    Connect();
    const std::string first = *HttpManager::Token;
    std::optional<int32_t> refreshed;
    MajApi::RefreshToken([&](int32_t code, std::string, std::optional<TokenResp>) { refreshed = code; });
    ASSERT_TRUE(Pump([&] { return refreshed.has_value(); }));
    EXPECT_EQ(*refreshed, 0);
    ASSERT_TRUE(HttpManager::Token.has_value());
    EXPECT_NE(*HttpManager::Token, first);
    EXPECT_EQ(engine::Preferences::Default().GetString(LocalKey::TOKEN), HttpManager::Token);
    std::optional<int32_t> profileCode;
    MajApi::GetProfile([&](int32_t code, std::string, std::optional<NLoginProfile>) { profileCode = code; });
    ASSERT_TRUE(Pump([&] { return profileCode.has_value(); }));
    EXPECT_EQ(*profileCode, 0);
    // The server let the old token go with the refresh: a reopen must use the new one.
    const std::string loggableBefore = connection->LoggableUrl();
    engine::Task<void> closing = connection->Connect();  // open: this closes, and the close reopens
    ASSERT_TRUE(Pump([&] { return CountLines("Connection closed!") == 1; }));
    ASSERT_TRUE(Pump([&] { return connection->IsOpen(); }));
    EXPECT_EQ(connection->wsUrl, "ws://127.0.0.1:" + std::to_string(game->Port()) + "/ws/v1?token=" +
                                     TokenUrl::QueryValue(*HttpManager::Token));
    EXPECT_EQ(connection->LoggableUrl(), loggableBefore);
    for (const auto& line : Lines()) {
        EXPECT_EQ(line.find(first), std::string::npos) << line;
        EXPECT_EQ(line.find(*HttpManager::Token), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace scmj::testing
