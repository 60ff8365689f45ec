#include <gtest/gtest.h>

#include "server/ApiCodes.h"
#include "support/ServerFixture.h"

namespace scmj::server::testing {
namespace {

// One connection on which a test writes raw request bytes and reads whole responses.
class RawConnection {
public:
    explicit RawConnection(uint16_t port) : _stream(_io) {
        _stream.expires_after(5s);
        _stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    }
    void Write(const std::string& bytes) { net::write(_stream, net::buffer(bytes)); }
    // The next response; a HEAD response is read without a body, as HTTP says it has none.
    http::response<http::string_body> Read(bool head = false) {
        http::response_parser<http::string_body> parser;
        parser.skip(head);
        http::read(_stream, _buffer, parser);
        return parser.release();
    }
    // True when the server has closed the connection (after the bytes already read).
    bool ClosedByServer() {
        beast::error_code ec;
        char byte;
        std::size_t n = _stream.read_some(net::buffer(&byte, 1), ec);
        return n == 0 && ec == net::error::eof;
    }

private:
    net::io_context _io;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
};

std::string Request(const std::string& method, const std::string& target, const std::string& body = "") {
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!body.empty())
        text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

class HttpConnectionTest : public ServerTest {
protected:
    void SetUp() override { Start(); }
};

TEST_F(HttpConnectionTest, HeadAnswersLikeGetWithoutABody) {
    std::string token = MockToken(port, "alice");
    RawConnection connection(port);
    for (const std::string& target : {"/api/v1/seasons?rule=scmj&token=" + token, std::string("/api/v1/nothing"), std::string("/")}) {
        SCOPED_TRACE(target);
        connection.Write(Request("HEAD", target));
        auto head = connection.Read(true);
        // The same connection still reads a GET answer: the HEAD answer left no body bytes behind.
        connection.Write(Request("GET", target));
        auto get = connection.Read();
        EXPECT_EQ(head.result(), get.result());
        EXPECT_EQ(head[http::field::content_length], std::to_string(get.body().size()));
        EXPECT_FALSE(get.body().empty());
    }
}

TEST_F(HttpConnectionTest, AWrongMethodIsAnswered405WithTheAllowedOnes) {
    struct Case {
        const char* method;
        const char* path;
        const char* allow;
    };
    const Case cases[] = {{"GET", "/api/v1/pay/order", "POST"},
                          {"POST", "/api/v1/seasons", "GET, HEAD"},
                          {"DELETE", "/api/v1/shop/revive/packet", "GET, HEAD, POST"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RawConnection connection(port);
        connection.Write(Request(c.method, c.path));
        auto response = connection.Read();
        EXPECT_EQ(response.result(), http::status::method_not_allowed);
        EXPECT_EQ(response[http::field::allow], c.allow);
    }
}

TEST_F(HttpConnectionTest, MalformedRequestsAreAnswered400) {
    const std::string cases[] = {Request("GET", "/api/v1/profile?token=%zz"), Request("GET", "/api/v1/seasons?rule=%4"),
                                 "GET /ws/v1?token=%zz HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                                 "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        RawConnection connection(port);
        connection.Write(bytes);
        EXPECT_EQ(connection.Read().result(), http::status::bad_request);
    }
    // A request that is not HTTP at all is answered before the connection is closed.
    RawConnection garbage(port);
    garbage.Write("NOT HTTP\r\n\r\n");
    auto response = garbage.Read();
    EXPECT_EQ(response.result(), http::status::bad_request);
    EXPECT_FALSE(response.keep_alive());
    EXPECT_TRUE(garbage.ClosedByServer());
}

}  // namespace
}  // namespace scmj::server::testing
