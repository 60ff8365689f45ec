// Wire speed on a realistic mid-game frame (a Message carrying a GameStateUpdate carrying a
// 108-tile MajGame). BM_BareUnpack is the floor: msgpack-cxx's own unpack of the same levels.
// Targets: BM_TypedDecode <= BM_BareUnpack, BM_Encode <= BM_TypedDecode, BM_Difference < 1 us with
// at most one allocation (the "allocs" counter).
#include <benchmark/benchmark.h>

#include <msgpack.hpp>

#include "HeapCount.h"
#include "WireSamples.h"
#include "model/SnapshotDifference.h"
#include "wire/Codec.h"

namespace {

using namespace scmj;

// Encoded once, at the first call, and then shared. The benchmarks that use it call it outside
// their timing loops, so building the sample is not part of their figures.
const std::vector<uint8_t>& Frame() {
    static const std::vector<uint8_t> frame =
        wire::EncodeFrame("42", Message::Type::N_STATE_UPDATE, wire::samples::MidGameUpdate());
    return frame;
}

void BM_BareUnpack(benchmark::State& state) {
    const std::vector<uint8_t>& frame = Frame();
    for (auto _ : state) {
        msgpack::object_handle envelope =
            msgpack::unpack(reinterpret_cast<const char*>(frame.data()), frame.size());
        // The payload is taken by position, as the third entry of the envelope's map, with no key
        // lookup. If the order of the encoded fields changes, this index must follow, because
        // via.bin is read without a type check.
        const msgpack::object& payload = envelope.get().via.map.ptr[2].val;
        // The payload is a msgpack document of its own inside a binary value, hence the second
        // unpack. The envelope must outlive it, since payload refers into the envelope's memory.
        msgpack::object_handle update = msgpack::unpack(payload.via.bin.ptr, payload.via.bin.size);
        benchmark::DoNotOptimize(update.get().via.map.size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_BareUnpack);

void BM_TypedDecode(benchmark::State& state) {
    const std::vector<uint8_t>& frame = Frame();
    for (auto _ : state) {
        Message message = wire::Decode<Message>(frame);
        std::optional<GameStateUpdate> update = wire::DecodePayload<GameStateUpdate>(message);
        benchmark::DoNotOptimize(update->state->turn);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_TypedDecode);

void BM_Encode(benchmark::State& state) {
    const GameStateUpdate update = wire::samples::MidGameUpdate();
    for (auto _ : state) {
        std::vector<uint8_t> frame = wire::EncodeFrame("42", Message::Type::N_STATE_UPDATE, update);
        benchmark::DoNotOptimize(frame.data());
    }
    // Frame() has the same id, type and sample as the frames encoded above, so its size stands for
    // theirs.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Frame().size()));
}
BENCHMARK(BM_Encode);

void BM_Difference(benchmark::State& state) {
    // Both tile lists are built before the loop, so their allocations stay out of the count.
    const std::vector<MajBlock> before = wire::samples::MidGameTiles(40);
    const std::vector<MajBlock> after = wire::samples::MidGameTiles(41);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const long long start = bench::Allocations();
        std::vector<MajBlock> changed = SnapshotDifference(before, after);
        allocations += static_cast<std::size_t>(bench::Allocations() - start);
        benchmark::DoNotOptimize(changed.data());
    }
    // The sum is divided by the iterations: 3,000 allocations over 1,000 iterations would show as
    // 3.
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Difference);

}  // namespace

BENCHMARK_MAIN();
