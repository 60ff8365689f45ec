#include <gtest/gtest.h>

#include "server/GameHub.h"
#include "support/LoadDriver.h"
#include "support/ServerFixture.h"

namespace scmj::server::testing {
namespace {

// The small form of the load run: a few tables of four simulated humans playing at full speed.
TEST(LoadTest, TablesOfSimulatedHumansAllFinishWithoutProtocolErrorsOrLostFrames) {
    auto folder = FreshFolder();
    ServerConfig config = TestConfig(folder);
    config.botWait = std::chrono::milliseconds(60000);
    Server server(config, std::make_unique<CapturingCodeSender>());
    server.Start();
    LoadOptions options;
    options.port = server.Port();
    options.clients = 16;
    options.limit = std::chrono::seconds(60);
    LoadReport report = RunLoad(options);
    EXPECT_FALSE(report.timedOut);
    EXPECT_EQ(report.clientsFinished, 16);
    EXPECT_EQ(report.gamesFinished, 4);
    EXPECT_EQ(report.protocolErrors, 0u);
    EXPECT_EQ(report.orderErrors, 0u);
    EXPECT_GT(report.snapshots, 16u * 50u);
    EXPECT_EQ(server.Hub().Counters().gamesFinished.load(), 4u);
    server.Stop();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace scmj::server::testing
