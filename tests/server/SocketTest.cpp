/*
 * Drives a running server over real sockets: the upgrade with its token, the answers to good and
 * bad frames, the reasons for which a connection ends, and the deadline for HTTP headers. SetUp
 * shortens the read timeout and starts the server, so a test only has to connect. Some tests look
 * at both ends, reading what the client receives and asking the hub whether the account is still
 * connected. The last two use bare Asio or Beast sockets, since they need a client that behaves
 * badly.
 */
#include <gtest/gtest.h>

#include "server/ApiCodes.h"
#include "server/GameHub.h"
#include "support/LogCapture.h"
#include "support/ServerFixture.h"

namespace scmj::server::testing {
namespace {

class SocketTest : public ServerTest {
protected:
    void SetUp() override {
        // Must come before Start. The trickling test below builds its time limits on this one
        // second.
        config.httpReadTimeout = std::chrono::milliseconds(1000);
        Start();
    }
    LogCapture log;
};

TEST_F(SocketTest, TheUpgradeNeedsAValidToken) {
    for (const std::string& token : {std::string(), std::string("wrong")}) {
        GameSocket socket;
        // Connect gives back the error, so true here means the upgrade was refused.
        EXPECT_TRUE(socket.Connect(port, token)) << "token '" << token << "'";
    }
    GameSocket socket;
    EXPECT_FALSE(socket.Connect(port, MockToken(port, "alice")));
}

TEST_F(SocketTest, APingIsAnsweredWithItsSequenceAndTime) {
    GameSocket socket;
    ASSERT_FALSE(socket.Connect(port, MockToken(port, "alice")));
    PingReq ping;
    ping.time = 123456;
    std::string seq = socket.Send(Message::Type::PING_REQ, ping);
    Message answer = socket.Await(seq);
    EXPECT_EQ(answer.msgType, Message::Type::PING_RESP);
    EXPECT_EQ(PayloadOf<PingResp>(answer).time, 123456);
}

TEST_F(SocketTest, BadFramesAreAnsweredWithErrorsAndTheSocketStaysOpen) {
    GameSocket socket;
    ASSERT_FALSE(socket.Connect(port, MockToken(port, "alice")));
    socket.SendRaw({0x93, 0x01, 0x02});
    // Raw bytes give no sequence to wait for, so the answer is found by its type.
    Message error = socket.AwaitType(Message::Type::ERROR);
    EXPECT_EQ(wire::Decode<Error>(*error.Payload).code, codes::BadFrame);

    // A well-formed frame whose type the server does not serve as a request: the error comes back
    // under the sequence of the request.
    std::string unknown = socket.Send(Message::Type::GET_BILLBOARD_REQ, PingReq{});
    EXPECT_EQ(wire::Decode<Error>(*socket.Await(unknown).Payload).code, codes::UnknownRequest);
    // A payload of the wrong record is refused, not guessed at.
    std::string wrongPayload = socket.Send(Message::Type::JOIN_MATCH_REQ, PingReq{});
    EXPECT_EQ(socket.Await(wrongPayload).msgType, Message::Type::ERROR);
    // The join above was refused, so this account sits in no game and the submit fails for that
    // reason.
    std::string submit = socket.Send(Message::Type::SUBMIT_OPTION_REQ, SubmitOptionReq{std::string("g"), MajOption{}, false});
    EXPECT_EQ(wire::Decode<Error>(*socket.Await(submit).Payload).code, codes::NotInGame);

    // The same socket still gets an ordinary answer after four refused frames.
    std::string ping = socket.Send(Message::Type::PING_REQ, PingReq{7});
    EXPECT_EQ(PayloadOf<PingResp>(socket.Await(ping)).time, 7);
}

TEST_F(SocketTest, AFrameOver64KiBClosesTheSocketWith1009) {
    GameSocket socket;
    ASSERT_FALSE(socket.Connect(port, MockToken(port, "alice")));
    // 65537 bytes, one more than the 65536 allowed. 1009 is the WebSocket close code for a message
    // that is too big.
    socket.SendRaw(std::vector<uint8_t>(64 * 1024 + 1, 0xC0));
    EXPECT_EQ(socket.AwaitClose(), uint16_t{1009});
}

TEST_F(SocketTest, ClosesAreLoggedWithTheirReasonUnlessTheyAreNormal) {
    auto closedLine = [&](const std::string& id) {
        // The word after the id ends the match, so "account 1 closed" is not found in a line about
        // account 11.
        std::string account = "account " + std::to_string(server->GetStore().AccountByUserId(id).id) + " closed";
        return log.AwaitLine([&](const std::string& line) { return line.find(account) != std::string::npos; });
    };
    GameSocket tooBig;
    ASSERT_FALSE(tooBig.Connect(port, MockToken(port, "big")));
    tooBig.SendRaw(std::vector<uint8_t>(64 * 1024 + 1, 0xC0));
    ASSERT_TRUE(tooBig.AwaitClose());
    std::string line = closedLine("big");
    EXPECT_NE(line.find(beast::error_code(websocket::error::message_too_big).message()), std::string::npos) << line;

    GameSocket normal;
    ASSERT_FALSE(normal.Connect(port, MockToken(port, "polite")));
    normal.Close();
    ASSERT_TRUE(normal.AwaitClose());
    line = closedLine("polite");
    // An empty line would pass the next check without proving anything, so the line must be there
    // first.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find(beast::error_code(websocket::error::closed).message()), std::string::npos) << line;
}

// What a client does as soon as its socket is open (a resume over HTTP, answered on the socket)
// finds the socket: the server knows it before the upgrade's answer goes out.
TEST_F(SocketTest, ASocketIsKnownForFramesOnceItsClientSeesItOpen) {
    // Twenty new accounts, as a race between the upgrade's answer and the registration could go
    // well once by luck.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const std::string id = "early-" + std::to_string(i);
        const std::string token = MockToken(port, id);
        const int64_t account = server->GetStore().AccountByUserId(id).id;
        GameSocket socket;
        ASSERT_FALSE(socket.Connect(port, token));
        // No waiting or polling here: the hub must know the account as soon as Connect returns.
        ASSERT_TRUE(server->Hub().Connected(account));
        PingResp sent;
        sent.time = i;
        // The client never sent a request with the sequence "early", so only this pushed frame can
        // satisfy the Await below.
        server->Hub().SendTo(account, std::make_shared<const std::vector<uint8_t>>(
                                          wire::EncodeFrame("early", Message::Type::PING_RESP, sent)));
        EXPECT_EQ(PayloadOf<PingResp>(socket.Await("early")).time, i);
    }
}

TEST_F(SocketTest, AClientThatStopsReadingIsDisconnected) {
    std::string token = MockToken(port, "slow");
    int64_t account = server->GetStore().AccountByUserId("slow").id;
    net::io_context io;
    websocket::stream<tcp::socket> client(io);
    // A small receive buffer, never read: the server's writes stall and its queue fills.
    client.next_layer().open(tcp::v4());
    // Set between open and connect, because TCP settles its window scaling while connecting.
    client.next_layer().set_option(net::socket_base::receive_buffer_size(4096));
    client.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    client.handshake("127.0.0.1", "/ws/v1?token=" + token);
    ASSERT_TRUE(server->Hub().Connected(account));
    auto frame = std::make_shared<const std::vector<uint8_t>>(16 * 1024, uint8_t{0xC0});
    // At most 4000 frames of 16 KiB, about 62 MiB, far beyond what the small buffer takes in. The
    // loop ends early once the hub drops the account.
    for (int i = 0; i < 4000 && server->Hub().Connected(account); ++i) server->Hub().SendTo(account, frame);
    // The disconnect may complete on a server thread after the last send, so it is polled for up
    // to five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server->Hub().Connected(account) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(server->Hub().Connected(account));
}

TEST_F(SocketTest, ConnectionsTricklingAHeaderAreClosedAtTheDeadline) {
    net::io_context io;
    std::vector<tcp::socket> sockets;
    for (int i = 0; i < 50; ++i) {
        sockets.emplace_back(io);
        sockets.back().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    }
    // The blank line that ends a header is left out, and 50 bytes at 200 ms each would take ten
    // seconds anyway.
    const std::string header = "GET /api/v1/login/mock?id=slow HTTP/1.1\r\nHost: x\r\n";
    auto start = std::chrono::steady_clock::now();
    std::vector<bool> closed(sockets.size(), false);
    std::size_t closedCount = 0;
    // One byte per connection every 200 ms: none finishes its header before the 1 s deadline.
    for (std::size_t step = 0; step < header.size() && closedCount < sockets.size(); ++step) {
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            if (closed[i]) continue;
            boost::system::error_code ec;
            net::write(sockets[i], net::buffer(&header[step], 1), ec);
            // Without this, reading from a connection that is still open would block and hold up
            // the other sockets.
            sockets[i].non_blocking(true);
            char byte;
            std::size_t n = sockets[i].read_some(net::buffer(&byte, 1), ec);
            // The read overwrites the error of the write, so the read decides: would_block means
            // still open, while an end of stream, a reset or an answer from the server counts as
            // closed.
            if ((ec && ec != net::error::would_block) || n > 0) {
                closed[i] = true;
                ++closedCount;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Ends the test with a failure if the server never closes, instead of trickling to the
        // last byte.
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(closedCount, sockets.size());
    // A little under the full second, because the clock starts after the sockets are connected and
    // the server may have begun counting earlier.
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
}

}  // namespace
}  // namespace scmj::server::testing
