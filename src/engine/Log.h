#pragma once
// The process log: trace lines (generous: tile lists, indices, record text forms), warnings and
// errors. Nothing here is shown to the user. Callers never pass the session token; the URL
// builders hand out loggable forms for that.
#include <spdlog/spdlog.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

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

    // Whether trace lines are written. A trace line whose arguments take work to build (record
    // text, tile lists) is guarded by it, so that a client that does not trace does not pay for it.
    static bool Tracing() { return Logger().should_log(spdlog::level::trace); }

    // The shared logger; writes to standard error. Its level comes from SCMJ_LOG
    // ("trace", "warning", "error", "off"), warning by default.
    static spdlog::logger& Logger();

    // Every line of level `least` or above logged while the returned guard lives is also handed
    // to `sink` (tests read it). Lines below both `least` and the logger's own level are not
    // even formatted.
    class Capture {
    public:
        explicit Capture(std::function<void(spdlog::level::level_enum, const std::string&)> sink,
                         spdlog::level::level_enum least = spdlog::level::trace);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

    private:
        std::shared_ptr<spdlog::sinks::sink> _sink;
        spdlog::level::level_enum _previousLevel;
    };

    // The text of the exception being handled: what() of a std::exception, else "an unknown error".
    static std::string CurrentError();
};

// The one guard of every dispatching layer (component calls, posted work, per-frame updates,
// message and answer handlers): runs `call` and catches whatever it throws, std::exception or
// not, and logs an error line of `format` with `args` and the error's text as the last argument.
// Returns whether `call` ran through.
template <typename Call, typename... Args>
bool CatchAndLog(Call&& call, spdlog::format_string_t<Args&..., std::string&> format, Args&&... args) noexcept {
    try {
        std::forward<Call>(call)();
        return true;
    } catch (...) {
        try {
            std::string error = Log::CurrentError();
            Log::Error(format, args..., error);
        } catch (...) {
            // Nothing more can be said when even the log line fails.
        }
        return false;
    }
}

}  // namespace engine
