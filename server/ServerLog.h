#pragma once
// The server's log: standard error, with levels. No line carries a token, a login code or an
// identity number; callers log account ids instead.
#include <spdlog/spdlog.h>

namespace scmj::server {

spdlog::logger& Logger();
// "trace", "debug", "info", "warning", "error" or "off"; unknown names keep the level.
void SetLogLevel(const std::string& level);

}  // namespace scmj::server
