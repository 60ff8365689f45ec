#pragma once
// A parsed ws/wss/http/https URL: what the socket and HTTP clients need to connect.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct NetworkAddress {
    std::string scheme;  // lower case: "ws", "wss", "http" or "https"
    std::string host;    // without the brackets of an IPv6 literal
    std::uint16_t port = 0;
    std::string target;  // path and query, at least "/"
    bool secure = false;

    // The Host header value: the host, plus the port when it is not the scheme's default.
    std::string HostHeader() const;

    // Absent for anything that is not a well-formed URL of one of the four schemes
    // (user information, fragments and ports outside 1-65535 are refused).
    static std::optional<NetworkAddress> Parse(std::string_view url);
};

// Every byte except the unreserved characters (letters, digits, "-", ".", "_", "~") as %XX, so
// a value cannot change the structure of the URL or form it is put into.
std::string PercentEncode(std::string_view text);

}  // namespace engine
