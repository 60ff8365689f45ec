// The fast pace of the headless bot: frames back to back while something animates, but never
// faster than the wall clock while a request waits for the server, whose answers come in real
// time while the request's limit counts frame time.
#include "bot/BotPace.h"

#include "engine/FrameLoop.h"
#include "net/Connection.h"
#include "net/HttpManager.h"
#include "util/FrameRate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace scmj::test {
namespace {

struct WaitingRequest {
    const char* name;
    // Arms a request whose limit of `seconds` calls `expired`.
    std::function<void(Connection&, float seconds, std::function<void()> expired)> arm;
    friend void PrintTo(const WaitingRequest& request, std::ostream* out) { *out << request.name; }
};

class BotPaceTest : public ::testing::TestWithParam<WaitingRequest> {
protected:
    void TearDown() override {
        EXPECT_EQ(FrameRate::Count, 0) << "an animation counted by the test was never given back";
        HttpManager::_MessageRespCbDic.clear();
    }
    engine::FrameLoop loop;
    std::unique_ptr<Connection> connection = std::make_unique<Connection>();
};

TEST_P(BotPaceTest, ARequestsLimitLastsAtLeastAsLongOnTheWallClockWhileTheTableAnimates) {
    FrameRate::RunningAnimation animating;
    bool expired = false;
    constexpr float limit = 0.5f;
    GetParam().arm(*connection, limit, [&] { expired = true; });
    app::BotPace pace(true);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 600 && !expired; ++frame) pace.Step(loop);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(expired);
    // Back to back, the limit would pass in a few milliseconds; at the wall clock's pace it takes
    // its frames at 1/60 s each, less the one already begun.
    EXPECT_GE(seconds, limit - 2 * app::BotPace::FrameStep);
    EXPECT_GE(loop.Time(), limit);
}

INSTANTIATE_TEST_SUITE_P(
    SocketAndHttp, BotPaceTest,
    ::testing::Values(
        WaitingRequest{"Socket",
                       [](Connection& connection, float seconds, std::function<void()> expired) {
                           Connection::MessageResp handler = [expired](int32_t code, std::optional<std::vector<uint8_t>>) {
                               if (code == 50000) expired();
                           };
                           connection._MessageRespCbDic["7"] = handler;
                           connection.SetTimeOut("7", handler, seconds);
                       }},
        WaitingRequest{"Http",
                       [](Connection&, float seconds, std::function<void()> expired) {
                           HttpManager::SetTimeOut("GET /api/v1/test", [expired](int32_t, std::string, HttpManager::Data) { expired(); },
                                                   seconds);
                       }}),
    [](const ::testing::TestParamInfo<WaitingRequest>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scmj::test
