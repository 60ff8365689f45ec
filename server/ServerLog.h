#pragma once
// The server's log: standard error, with levels. No line carries a token, a login code or an
// identity number; callers log account ids instead.
#include <spdlog/spdlog.h>

namespace scmj::server {

spdlog::logger& Logger();
// "trace", "debug", "info", "warning" (or "warn"), "error" or "off"; throws std::invalid_argument
// naming the accepted levels for anything else.
void SetLogLevel(const std::string& level);

}  // namespace scmj::server
