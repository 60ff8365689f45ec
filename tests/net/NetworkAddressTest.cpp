/*
 * Checks that a URL string is split into host, port, target and secure flag, that malformed URLs
 * are refused, and that text is percent-encoded byte by byte.
 */
#include "engine/NetworkAddress.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(NetworkAddressTest, ParsesTheFourSchemesWithTheirDefaultPorts) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* target;
        bool secure;
        const char* hostHeader;
    };
    // The scheme is matched without regard to case, and a query with no path gets a "/" in front.
    // IPv6 brackets are dropped from the host but return in the header, which leaves out the port
    // when it is the scheme's default, as 443 for wss.
    const Case cases[] = {
        {"ws://127.0.0.1:3321/ws/v1?token=a", "127.0.0.1", 3321, "/ws/v1?token=a", false, "127.0.0.1:3321"},
        {"wss://game.example/ws/v1", "game.example", 443, "/ws/v1", true, "game.example"},
        {"http://localhost", "localhost", 80, "/", false, "localhost"},
        {"HTTPS://api.example:8443?x=1", "api.example", 8443, "/?x=1", true, "api.example:8443"},
        {"ws://[::1]:9000/", "::1", 9000, "/", false, "[::1]:9000"},
    };
    for (const auto& c : cases) {
        const auto address = NetworkAddress::Parse(c.url);
        ASSERT_TRUE(address) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->target, c.target) << c.url;
        EXPECT_EQ(address->secure, c.secure) << c.url;
        EXPECT_EQ(address->HostHeader(), c.hostHeader) << c.url;
    }
}

TEST(NetworkAddressTest, RefusesWhatIsNotAPlainNetworkUrl) {
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535.
    for (const char* url : {"", "ftp://host/", "file:///etc/passwd", "ws://", "ws://user@host/", "ws://host:0/",
                            "ws://host:65536/", "ws://host:/", "ws://host/#x", "ws://ho st/", "ws://host/a b",
                            "ws://[::1/", "http:/host"}) {
        EXPECT_FALSE(NetworkAddress::Parse(url)) << url;
    }
}

TEST(NetworkAddressTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(PercentEncode("Abc-._~09"), "Abc-._~09");
    EXPECT_EQ(PercentEncode("a b&c=d?e#f/g+h%"), "a%20b%26c%3Dd%3Fe%23f%2Fg%2Bh%25");
    // Bytes above 0x7F are escaped one at a time, so this three-byte UTF-8 character gives three
    // escapes.
    EXPECT_EQ(PercentEncode("\xE5\x9B\x9B"), "%E5%9B%9B");
}

}  // namespace
}  // namespace engine
