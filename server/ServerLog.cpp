/*
 * Creates one shared stderr logger on first use, at info level, and changes its threshold by name.
 */
#include "ServerLog.h"

#include <spdlog/sinks/stdout_sinks.h>

#include <stdexcept>

namespace scmj::server {

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto created = std::make_shared<spdlog::logger>("scmj-server", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        created->set_level(spdlog::level::info);
        created->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [server] [%l] %v");
        return created;
    }();
    return *logger;
}

void SetLogLevel(const std::string& level) {
    auto parsed = spdlog::level::from_str(level == "warning" ? "warn" : level);
    // spdlog's from_str returns off for unknown names, so off is accepted only when asked for:
    // "loud" throws and leaves the level unchanged.
    if (parsed == spdlog::level::off && level != "off")
        throw std::invalid_argument("log level " + level + " is none of trace, debug, info, warning, error or off");
    Logger().set_level(parsed);
}

}  // namespace scmj::server
