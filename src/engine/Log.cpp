/*
 * Provides one shared spdlog logger, made on first use with its level taken from the environment,
 * and captures that temporarily hook a callback into it. A capture changes the logger's sinks and
 * level and restores the level it found, so nested captures must end in reverse order.
 */
#include "Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

spdlog::level::level_enum LevelFromEnvironment() {
    const char* text = std::getenv("SCMJ_LOG");
    if (text == nullptr) return spdlog::level::warn;
    const std::string level = text;
    // The client writes three levels: debug and info show all of them, as trace does.
    if (level == "trace" || level == "debug" || level == "info") return spdlog::level::trace;
    if (level == "warning" || level == "warn") return spdlog::level::warn;
    if (level == "error") return spdlog::level::err;
    if (level == "off") return spdlog::level::off;
    // Printed directly because the logger is still being made at this point; logging here would
    // re-enter its initialisation.
    std::fprintf(stderr, "SCMJ_LOG=%s is not a level (trace, debug, info, warning, error or off); using warning\n", text);
    return spdlog::level::warn;
}

class CallbackSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit CallbackSink(std::function<void(spdlog::level::level_enum, const std::string&)> sink)
        : _callback(std::move(sink)) {}

protected:
    // base_sink holds its mutex during this call, so the callback must not log. The payload is
    // only a view, hence the copied string.
    void sink_it_(const spdlog::details::log_msg& message) override {
        _callback(message.level, std::string(message.payload.data(), message.payload.size()));
    }
    void flush_() override {}

private:
    std::function<void(spdlog::level::level_enum, const std::string&)> _callback;
};

}  // namespace

spdlog::logger& Log::Logger() {
    static const std::shared_ptr<spdlog::logger> logger = [] {
        auto created = std::make_shared<spdlog::logger>(
            "scmj", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        created->set_level(LevelFromEnvironment());
        created->set_pattern("%H:%M:%S.%e %^%L%$ %v");
        return created;
    }();
    return *logger;
}

Log::Capture::Capture(std::function<void(spdlog::level::level_enum, const std::string&)> sink,
                      spdlog::level::level_enum least)
    : _sink(std::make_shared<CallbackSink>(std::move(sink))), _previousLevel(Logger().level()) {
    // The capture sees its levels; the console sink keeps its own threshold.
    for (auto& existing : Logger().sinks())
        if (existing->level() == spdlog::level::trace) existing->set_level(_previousLevel);
    _sink->set_level(least);
    Logger().sinks().push_back(_sink);
    // The minimum never makes the logger stricter: with a previous level of warn, a capture from
    // trace lowers it to trace, while one from error leaves it at warn.
    Logger().set_level(std::min(_previousLevel, least));
}

Log::Capture::~Capture() {
    auto& sinks = Logger().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
    Logger().set_level(_previousLevel);
}

// Rethrows the exception in flight to learn its type, so it may only be called while one is being
// handled; otherwise the bare throw terminates the process.
std::string Log::CurrentError() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an unknown error";
    }
}

}  // namespace engine
