// One recorded bot game rendered headless through the whole game table at a fixed frame step,
// against the same number of frames of the game scene with an empty table, in one run. Reported:
// the frames, the allocations per frame while the dealt table stands still (goal 0) and the CPU
// time per frame with the full table (goal 0.5 ms, 3 % of a 60 Hz frame), and what four snapshots
// cost when they arrive together and are caught up in one step, against the same four drawn one
// after another.
#include "HeapCount.h"
#include "support/RecordedGame.h"
#include "support/TempFolder.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Root.h"
#include "net/Connection.h"
#include "session/MajService.h"
#include "session/PlaybackReader.h"
#include "session/SceneType.h"
#include "session/Transfer.h"
#include "table/GameScene.h"
#include "table/MajRender.h"
#include "table/TablePlayback.h"
#include "util/FrameRate.h"

#include <benchmark/benchmark.h>


namespace {

using namespace scmj;
constexpr float Step = 1.0f / 60;

const std::filesystem::path& GameFile() {
    static scmj::testing::TempFolder folder;
    static const std::filesystem::path file = test::RecordBotGame(folder.Path(), 7).file;
    return file;
}

// The game scene on a loop of its own, fed the replay's records by hand.
struct Table {
    engine::FrameLoop loop;
    std::unique_ptr<Connection> connection = std::make_unique<Connection>();
    GameScene game;
    PlaybackReader reader;

    Table() {
        FrameRate::Count = 0;
        loop.RegisterScene(static_cast<int>(SceneType::Hall), [](engine::Scene&) {});
        loop.RegisterScene(static_cast<int>(SceneType::Game), [this](engine::Scene& scene) { game = GameScene::Build(scene); });
        loop.LoadScene(static_cast<int>(SceneType::Game));
        loop.Step(Step);
        loop.Step(Step);
        reader.Open(GameFile().string());
    }
    ~Table() {
        loop.LoadScene(static_cast<int>(SceneType::Hall));
        loop.Step(Step);
        connection.reset();
        Transfer::instance().SetData(std::nullopt);
        engine::ui::Root::Reset();
    }
    bool Feed() {
        return reader.NextOfPos(MajService::PlaybackPosition, [this](std::span<const uint8_t> payload, uint32_t, uint64_t) {
            connection->OnMessage(payload);
        });
    }
    bool Still() const { return game.render->Idle() && FrameRate::Count <= 0; }
    // Frames until the table stands still.
    int Settle() {
        int frames = 0;
        while (!Still() && frames < 3000) {
            loop.Step(Step);
            ++frames;
        }
        return frames;
    }
};

// The whole game, record after record, each drawn to its end.
void BM_RecordedGame(benchmark::State& state) {
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Table table;
        state.ResumeTiming();
        while (table.Feed()) frames += table.Settle() + 1, table.loop.Step(Step);
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Frames of the table standing still: dealt (the game's first record), or empty (the baseline).
void StillFrames(benchmark::State& state, bool dealt) {
    Table table;
    if (dealt) {
        table.Feed();
        table.Settle();
        for (int i = 0; i < 120; ++i) table.loop.Step(Step);  // the deal's closing wait and effects
    }
    long frames = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
        table.loop.Step(Step);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames));
}
// Four snapshots from the middle of the game: together in one frame (merged into one step and
// caught up row by row) or one at a time, each drawn to its end. Reported: the frames until the
// table stands still again and the full redraws (goal 0).
void FourSnapshots(benchmark::State& state, bool together) {
    constexpr int Before = 40;
    long frames = 0;
    int redraws = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>();
        for (int i = 0; i < Before && table->Feed(); ++i) table->Settle();
        const int before = table->game.render->fullRedraws;
        state.ResumeTiming();
        for (int i = 0; i < 4; ++i) {
            table->Feed();
            if (!together) frames += table->Settle();
        }
        frames += table->Settle();
        state.PauseTiming();
        redraws += table->game.render->fullRedraws - before;
        table.reset();
        state.ResumeTiming();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / runs);
    state.counters["redraws"] = benchmark::Counter(static_cast<double>(redraws) / runs);
}
void BM_FourSnapshotsCaughtUpTogether(benchmark::State& state) { FourSnapshots(state, true); }
void BM_FourSnapshotsOneByOne(benchmark::State& state) { FourSnapshots(state, false); }

void BM_DealtTableFrame(benchmark::State& state) { StillFrames(state, true); }
void BM_EmptyTableFrame(benchmark::State& state) { StillFrames(state, false); }

}  // namespace

BENCHMARK(BM_RecordedGame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EmptyTableFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DealtTableFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FourSnapshotsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FourSnapshotsCaughtUpTogether)->Unit(benchmark::kMillisecond)->Iterations(5);
