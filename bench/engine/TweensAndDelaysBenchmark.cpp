// Cost of the frame loop with many running animations: 1,000 nodes each moved and turned by a
// tween, plus 1,000 delays, stepped frame by frame. Reports the time per running operation per
// frame and the heap allocations per frame once everything runs (counted by a replaced global
// operator new). The baseline steps the same number of bare next-frame waits, so the tweens' own
// share can be read as a ratio.
#include "HeapCount.h"
#include "engine/Async.h"
#include "engine/AsyncAnimator.h"
#include "engine/FrameLoop.h"
#include "engine/NextFrame.h"
#include "engine/Node.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int count = 1000;
constexpr float frame = 1.0f / 60;

// Runs the frames of the benchmark and sets its counters.
void Measure(benchmark::State& state, engine::FrameLoop& loop, std::size_t operations) {
    for (int i = 0; i < 3; ++i) loop.Step(frame);  // every operation is past its first frames
    long long frameAllocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Only what the frame itself allocates counts, not the benchmark's own bookkeeping.
        const long long before = scmj::bench::Allocations();
        loop.Step(frame);
        frameAllocations += scmj::bench::Allocations() - before;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double frames = static_cast<double>(state.iterations());
    state.counters["ns_per_op"] =
        std::chrono::duration<double, std::nano>(elapsed).count() / (frames * static_cast<double>(operations));
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / frames;
    state.counters["operations"] = static_cast<double>(operations);
}

void BM_TweensAndDelays(benchmark::State& state) {
    engine::FrameLoop loop;
    engine::Node& table = loop.ProcessRoot().CreateChild("table");
    table.SetLocalPosition({0, 1, 0});
    table.SetLocalRotation(engine::EulerDegrees({0, 30, 0}));
    std::vector<engine::Task<void>> running;
    running.reserve(3 * count);
    for (int i = 0; i < count; ++i) {
        engine::Node& tile = table.CreateChild("tile");
        const float x = static_cast<float>(i % 40);
        // Long enough to run through the whole measurement.
        running.push_back(Utils::AsyncAnimator::Position::FromTo(tile, {x, 0, 0}, {x, 0, 50}, 1e7f));
        running.push_back(Utils::AsyncAnimator::Rotate::Apply(tile, {0, 0, 90}, engine::Space::Self, 1e-4f));
        running.push_back(Utils::Async::Delay(1e7f));
    }
    Measure(state, loop, running.size());
    for (const auto& task : running)
        if (task.IsDone()) state.SkipWithError("an operation ended during the measurement");
}
BENCHMARK(BM_TweensAndDelays)->Unit(benchmark::kMicrosecond);

engine::Task<void> WaitForever() {
    for (;;) co_await engine::NextFrame();
}

void BM_BaselineBareFrameWaits(benchmark::State& state) {
    engine::FrameLoop loop;
    std::vector<engine::Task<void>> running;
    running.reserve(3 * count);
    for (int i = 0; i < 3 * count; ++i) running.push_back(WaitForever());
    Measure(state, loop, running.size());
}
BENCHMARK(BM_BaselineBareFrameWaits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
