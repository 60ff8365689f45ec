// `scmj ping`, run as the built executable against the reference server in this process.
#include <gtest/gtest.h>

#include <regex>

#include "CommandRun.h"
#include "server/Server.h"

namespace {

using scmj::testing::Outcome;

class PingCommand : public ::testing::Test {
protected:
    PingCommand() {
        // The client keeps its token and reads its settings under these folders, not the user's.
        _run.SetEnvironment("XDG_STATE_HOME=" + (_run.Folder() / "state").string() +
                            " XDG_CONFIG_HOME=" + (_run.Folder() / "config").string());
    }

    void StartServer(bool allowMockLogin = true, std::string database = ":memory:") {
        scmj::server::ServerConfig config = scmj::server::ServerConfig::Defaults();
        config.port = 0;
        config.database = std::move(database);
        config.allowMockLogin = allowMockLogin;
        _server.reset();
        _server = std::make_unique<scmj::server::Server>(config);
        _server->Start();
    }
    std::string Urls() const {
        const std::string base = "127.0.0.1:" + std::to_string(_server->Port());
        return "--api http://" + base + " --ws ws://" + base;
    }

    scmj::testing::CommandRun _run{SCMJ_EXECUTABLE};
    std::unique_ptr<scmj::server::Server> _server;
};

TEST_F(PingCommand, FetchesATokenOpensTheSocketAndTimesEachRoundTrip) {
    StartServer();
    const Outcome run = _run.Run("ping --count 2 " + Urls());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("ping 1: [0-9]+\\.[0-9]{2} ms\nping 2: [0-9]+\\.[0-9]{2} ms\n")))
        << run.out;

    // A second process finds the first one's stored state and still gets through.
    EXPECT_EQ(_run.Run("ping " + Urls()).status, 0);
}

TEST_F(PingCommand, ASecondRunUsesTheStoredTokenWhereNoMockLoginIsOffered) {
    const std::string database = (_run.Folder() / "server.db").string();
    StartServer(true, database);
    ASSERT_EQ(_run.Run("ping " + Urls()).status, 0);
    // The same accounts and tokens behind a server that hands out no token without a login.
    StartServer(false, database);
    const Outcome second = _run.Run("ping --wait 5 " + Urls());
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(std::regex_match(second.out, std::regex("ping 1: [0-9]+\\.[0-9]{2} ms\n"))) << second.out;
}

TEST_F(PingCommand, ExitsWithOneWhenNoServerAnswersAndWithTwoOnBadOptions) {
    const Outcome nobody = _run.Run("ping --wait 1 --api http://127.0.0.1:9 --ws ws://127.0.0.1:9");
    EXPECT_EQ(nobody.status, 1);
    EXPECT_NE(nobody.err.find("the game socket did not open"), std::string::npos) << nobody.err;

    const Outcome badUrl = _run.Run("ping --ws ftp://127.0.0.1:9");
    EXPECT_EQ(badUrl.status, 1) << badUrl.err;
    EXPECT_EQ(_run.Run("ping --count 0").status, 2);

    const Outcome help = _run.Run("ping --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("round trip on the socket"), std::string::npos) << help.out;
}

TEST_F(PingCommand, ALoginRefusedByTheServerIsNamedAsTheCause) {
    StartServer(false);
    const Outcome refused = _run.Run("ping --wait 2 " + Urls());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("logging in failed: code "), std::string::npos) << refused.err;
}

}  // namespace
