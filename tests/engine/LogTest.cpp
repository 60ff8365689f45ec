#include "engine/Log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/sink.h>

#include <string>
#include <vector>

namespace {

// A log argument that counts how often it is formatted.
struct Counted {
    int* formats;
};

}  // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<int> {
    auto format(const Counted& counted, fmt::format_context& context) const {
        return fmt::formatter<int>::format(++*counted.formats, context);
    }
};

namespace {

using engine::Log;

class LogCapture : public ::testing::Test {
protected:
    // The process log at its default threshold, whatever the environment asks for, and the
    // console quiet.
    LogCapture() : _level(Log::Logger().level()) {
        Log::Logger().set_level(spdlog::level::warn);
        for (auto& sink : Log::Logger().sinks()) {
            _sinkLevels.push_back(sink->level());
            sink->set_level(spdlog::level::off);
        }
    }
    ~LogCapture() override {
        Log::Logger().set_level(_level);
        for (size_t i = 0; i < _sinkLevels.size(); ++i) Log::Logger().sinks()[i]->set_level(_sinkLevels[i]);
    }

private:
    spdlog::level::level_enum _level;
    std::vector<spdlog::level::level_enum> _sinkLevels;
};

// A capture of some levels gets the lines of those levels only, and a line no one keeps costs
// no formatting; the logger's own threshold comes back when the capture goes.
TEST_F(LogCapture, HandsOnItsLevelsAndFormatsNoLineThatNoOneKeeps) {
    struct Case {
        spdlog::level::level_enum least;
        std::vector<std::string> captured;
        // Formats of the trace, warning and error argument: a warning is always logged.
        std::vector<int> formats;
    };
    const std::vector<Case> cases = {
        {spdlog::level::trace, {"trace 1", "warning 1", "error 1"}, {1, 1, 1}},
        {spdlog::level::warn, {"warning 1", "error 1"}, {0, 1, 1}},
        {spdlog::level::err, {"error 1"}, {0, 1, 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(spdlog::level::to_string_view(test.least).data());
        std::vector<std::string> captured;
        std::vector<int> formats(3, 0);
        {
            Log::Capture capture([&](spdlog::level::level_enum, const std::string& line) { captured.push_back(line); },
                                 test.least);
            Log::Trace("trace {}", Counted{&formats[0]});
            Log::Warning("warning {}", Counted{&formats[1]});
            Log::Error("error {}", Counted{&formats[2]});
        }
        EXPECT_EQ(captured, test.captured);
        EXPECT_EQ(formats, test.formats);
        EXPECT_EQ(Log::Logger().level(), spdlog::level::warn);
    }
}

}  // namespace
