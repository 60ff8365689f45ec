#pragma once
// The process log: trace lines (generous: tile lists, indices, record text forms), warnings and
// errors. Nothing here is shown to the user. Callers never pass the session token; the URL
// builders hand out loggable forms for that.
#include <spdlog/spdlog.h>

#include <functional>
#include <string>

namespace engine {

class Log {
public:
    template <typename... Args>
    static void Trace(spdlog::format_string_t<Args...> format, Args&&... args) {
        Logger().trace(format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Warning(spdlog::format_string_t<Args...> format, Args&&... args) {
        Logger().warn(format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Error(spdlog::format_string_t<Args...> format, Args&&... args) {
        Logger().error(format, std::forward<Args>(args)...);
    }

    // The shared logger; writes to standard error. Its level comes from SCMJ_LOG
    // ("trace", "warning", "error", "off"), warning by default.
    static spdlog::logger& Logger();

    // Every line logged while the returned guard lives is also handed to `sink` (tests read it).
    class Capture {
    public:
        explicit Capture(std::function<void(spdlog::level::level_enum, const std::string&)> sink);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

    private:
        std::shared_ptr<spdlog::sinks::sink> _sink;
        spdlog::level::level_enum _previousLevel;
    };
};

}  // namespace engine
