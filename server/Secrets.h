#pragma once
// Random secrets and their stored forms. Tokens and codes are never kept in the clear: the
// database holds their SHA-256, so a copy of it gives no session away.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace scmj::server {

// `bytes` random bytes from the system's generator, as lower-case hex. Throws if none can be had.
std::string RandomHex(std::size_t bytes);
// A random decimal code of `digits` digits, uniformly distributed.
std::string RandomDigits(int digits);
// SHA-256 of `text`, lower-case hex.
std::string Sha256Hex(const std::string& text);

// The expiry text of a token: "yyyy-MM-ddTHH:mm:ssZ" in UTC.
std::string FormatExpire(std::chrono::system_clock::time_point time);
// Reads the same pattern, with "Z" or a "+hh:mm"/"-hh:mm" offset; absent when it does not match.
std::optional<std::chrono::system_clock::time_point> ParseExpire(const std::string& text);

int64_t UnixMillis(std::chrono::system_clock::time_point time);
int64_t NowMillis();

}  // namespace scmj::server
