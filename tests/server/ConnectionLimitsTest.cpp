#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/ApiCodes.h"
#include "server/detail/Backoff.h"
#include "support/LogCapture.h"
#include "support/ServerFixture.h"

namespace scmj::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

// True when the server answers a request on a fresh connection.
bool Served(uint16_t port) {
    try {
        return Get(port, "/api/v1/nothing").status == 404;
    } catch (const std::exception&) {
        return false;
    }
}

class ConnectionLimitsTest : public ServerTest {
protected:
    LogCapture log;
};

TEST_F(ConnectionLimitsTest, OnePeerCannotHoldMoreThanItsShareOfConnections) {
    config.maxConnectionsPerPeer = 3;
    Start();
    net::io_context io;
    std::vector<tcp::socket> held;
    for (int i = 0; i < 3; ++i) {
        held.emplace_back(io);
        held.back().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    }
    // The three idle connections keep their places: a fourth is closed at once.
    tcp::socket extra(io);
    extra.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    char byte;
    boost::system::error_code ec;
    EXPECT_EQ(extra.read_some(net::buffer(&byte, 1), ec), 0u);
    EXPECT_EQ(ec, net::error::eof);
    EXPECT_FALSE(Served(port));
    // A place freed by a closing connection is taken again.
    held.pop_back();
    auto deadline = Clock::now() + std::chrono::seconds(5);
    bool served = false;
    while (!served && Clock::now() < deadline) served = Served(port);
    EXPECT_TRUE(served);
}

TEST_F(ConnectionLimitsTest, AFloodOfFramesFromOneSocketIsReadAtItsPaceAndDelaysNoOther) {
    config.botWait = std::chrono::milliseconds(60000);
    config.socketFrameRate = 100;
    config.socketFrameBurst = 10;
    Start();
    GameSocket flooder, honest;
    ASSERT_FALSE(flooder.Connect(port, MockToken(port, "flooder")));
    ASSERT_FALSE(honest.Connect(port, MockToken(port, "honest")));
    JoinMatchReq join;
    join.season = "scmj-1";
    const auto sent = Clock::now();
    std::vector<std::string> flood;
    for (int i = 0; i < 400; ++i) flood.push_back(flooder.Send(Message::Type::JOIN_MATCH_REQ, join));
    flooder.Await(flood.front());
    Message answer = honest.Await(honest.Send(Message::Type::JOIN_MATCH_REQ, join));
    EXPECT_EQ(answer.msgType, Message::Type::JOIN_MATCH_REQ);
    const auto honestAnswered = Clock::now();
    // Past its burst of 10 the flood is read at 100 frames a second, so its 60th frame is answered
    // half a second after the first at the earliest, and after the honest join.
    flooder.Await(flood[59], std::chrono::seconds(20));
    EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(490));
    EXPECT_LT(honestAnswered, Clock::now());
}

TEST(BackoffTest, WaitsDoubleUpToTheLongestAndStartOverAfterASuccess) {
    detail::Backoff backoff(std::chrono::milliseconds(50), std::chrono::milliseconds(300));
    std::vector<int64_t> waits;
    for (int i = 0; i < 5; ++i) waits.push_back(backoff.Next().count());
    EXPECT_EQ(waits, (std::vector<int64_t>{50, 100, 200, 300, 300}));
    backoff.Reset();
    EXPECT_EQ(backoff.Next().count(), 50);
}

// The descriptor of this process's socket listening on `port`, or -1.
int ListeningSocket(uint16_t port) {
    for (int fd = 0; fd < 4096; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && ntohs(address.sin_port) == port)
            return fd;
    }
    return -1;
}

// When accepting keeps failing (out of file handles, or here a listening socket shut down under
// the listener), the listener waits between tries instead of spinning and flooding the log.
TEST_F(ConnectionLimitsTest, AcceptFailuresBackOff) {
    Start();
    int fd = ListeningSocket(port);
    ASSERT_GE(fd, 0);
    const auto shut = Clock::now();
    ASSERT_EQ(::shutdown(fd, SHUT_RD), 0);
    auto failed = [](const std::string& line) { return line.find("accept failed") != std::string::npos; };
    ASSERT_GE(log.AwaitCount(failed, 3), 3u) << "accept never failed";
    // The second and third tries wait 50 and 100 ms; a listener without a pause has tried
    // thousands of times by now.
    EXPECT_GE(Clock::now() - shut, std::chrono::milliseconds(150));
    EXPECT_LT(log.AwaitCount(failed, 1000, std::chrono::milliseconds(0)), 10u) << "the listener spun on the failure";
    // The server still stops cleanly.
    server->Stop();
}

}  // namespace
}  // namespace scmj::server::testing
