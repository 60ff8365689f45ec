/*
 * Splits URL text into the parts a connection needs and turns those parts back into a Host header
 * value. Parsing stops with an empty optional at the first piece it cannot accept. The table of
 * default ports does three jobs: it decides which schemes are accepted, supplies the port when the
 * URL names none, and tells HostHeader when the port can be left out.
 */
#include "NetworkAddress.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// Zero means an unknown scheme, which Parse refuses. The comparison is case-sensitive, so the
// scheme has to be lower-cased first.
std::uint16_t DefaultPort(std::string_view scheme) {
    if (scheme == "ws" || scheme == "http") return 80;
    if (scheme == "wss" || scheme == "https") return 443;
    return 0;
}

// The cast matters because std::isalnum is undefined for negative values, which a plain char above
// 0x7f can be.
bool IsHostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

}  // namespace

// Works byte by byte: a space becomes "%20", and a two-byte UTF-8 character becomes two escapes.
// The unsigned cast keeps the index into kHex between 0 and 15.
std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char character : text) {
        const auto c = static_cast<unsigned char>(character);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += character;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A colon in the host can only be IPv6 here, so the brackets Parse removed are put back: "::1"
// with port 8080 gives "[::1]:8080".
std::string NetworkAddress::HostHeader() const {
    std::string text = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != DefaultPort(scheme)) text.append(":").append(std::to_string(port));
    return text;
}

std::optional<NetworkAddress> NetworkAddress::Parse(std::string_view url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    NetworkAddress address;
    address.scheme = std::string(url.substr(0, schemeEnd));
    std::transform(address.scheme.begin(), address.scheme.end(), address.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::uint16_t defaultPort = DefaultPort(address.scheme);
    if (defaultPort == 0) return std::nullopt;
    address.secure = defaultPort == 443;

    std::string_view rest = url.substr(schemeEnd + 3);
    if (rest.find('#') != std::string_view::npos) return std::nullopt;
    const auto authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    address.target = authorityEnd == std::string_view::npos ? "/" : std::string(rest.substr(authorityEnd));
    if (address.target.front() == '?') address.target.insert(address.target.begin(), '/');
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    // A space or line break in the target would split the request line it is put into.
    for (const char c : address.target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;

    std::string_view portText;
    bool portGiven = false;
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        address.host = std::string(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
            portGiven = true;
        }
        if (address.host.empty() || address.host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos)
            return std::nullopt;
    } else {
        // Splitting at the first colon means an unbracketed IPv6 address fails, on an empty host
        // or on a port that is not all digits.
        const auto colon = authority.find(':');
        address.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            portGiven = true;
        }
        if (address.host.empty() || !std::all_of(address.host.begin(), address.host.end(), IsHostCharacter))
            return std::nullopt;
    }
    if (portGiven && portText.empty()) return std::nullopt;
    address.port = defaultPort;
    if (!portText.empty()) {
        // Five digits at most, so std::stoi cannot overflow before the range check.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const int port = std::stoi(std::string(portText));
        if (port < 1 || port > 65535) return std::nullopt;
        address.port = static_cast<std::uint16_t>(port);
    }
    return address;
}

}  // namespace engine
