// The main of a benchmark program whose code logs as it runs: the log is off, so that only the
// benchmark's own table reaches the terminal.
#include "engine/Log.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    engine::Log::Logger().set_level(spdlog::level::off);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
