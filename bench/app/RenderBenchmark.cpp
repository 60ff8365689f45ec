// bench_render: frames of the full table drawn offscreen (SDL's offscreen driver), against an empty
// frame (clear and swap) measured in the same run. Counters per frame: draw calls, CPU time in the
// renderer and in the UI drawing, and the ratio of a full-table frame to an empty one.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <ctime>
#include <random>

#include "app/SceneRenderer.h"
#include "app/SnapshotTable.h"
#include "app/TileFaceAtlas.h"
#include "app/UiDrawer.h"
#include "app/Window.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "model/SichuanMajRule.h"

namespace {

using namespace scmj;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Fixture {
    app::Window window{app::WindowOptions{"bench", 1280, 720, true, false}};
    app::SceneRenderer renderer;
    app::UiDrawer ui{window, app::InterfaceTexts()};
    std::shared_ptr<engine::Node> table = engine::Node::CreateRoot("Table");
    std::shared_ptr<engine::Node> empty = engine::Node::CreateRoot("Empty");

    Fixture() {
        renderer.SetTexture(engine::tilefaces::Texture, app::TileFaceAtlas::Draw());
        // A game in its middle: every seat has discarded, the local player's hand is open.
        std::mt19937_64 generator(11);
        SichuanMajRule rule;
        MajGame game;
        game.tableData = rule.CreateInitalMajTable(MajTablePosition::East, generator);
        SichuanMajRule::Deal(*game.tableData);
        int discarded = 0;
        for (auto& block : *game.tableData->majBlocks) {
            if (block.owner != MajTablePosition::Center) block.state = MajState::Hand;
            else if (discarded < 40) {
                block.owner = static_cast<MajTablePosition>(1 + discarded % 4);
                block.state = MajState::Discard;
                block.turn = ++discarded;
            }
        }
        game.playerPosition = MajTablePosition::East;
        game.onTurn = MajTablePosition::South;
        app::BuildSnapshotTable(*table, game);
        auto hud = engine::ui::Package::CreateObject("Hall", "Setting");
        if (hud) engine::ui::Root::Instance().AddChild(hud);
    }

    // One frame; returns the CPU seconds spent in the renderer and in the UI drawing.
    std::pair<double, double> Frame(engine::Node& root, bool withUi, app::RenderStats& stats) {
        engine::Node* roots[] = {&root};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const double start = CpuSeconds();
        stats = renderer.Render(roots, window.DrawableSize());
        const double rendered = CpuSeconds();
        if (withUi) ui.Draw(engine::ui::Root::Instance());
        const double drawn = CpuSeconds();
        window.Swap();
        glFinish();
        return {rendered - start, drawn - rendered};
    }
};

Fixture& Shared() {
    static Fixture* fixture = new Fixture();
    return *fixture;
}

void BM_EmptyFrame(benchmark::State& state) {
    Fixture& f = Shared();
    app::RenderStats stats;
    for (auto _ : state) f.Frame(*f.empty, false, stats);
    state.counters["draw_calls"] = stats.drawCalls;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullTableFrame(benchmark::State& state) {
    Fixture& f = Shared();
    app::RenderStats stats;
    // The empty frame measured in the same run, so the ratio does not depend on the machine's load.
    constexpr int emptyFrames = 20;
    const auto emptyStart = std::chrono::steady_clock::now();
    for (int i = 0; i < emptyFrames; ++i) f.Frame(*f.empty, false, stats);
    const double emptySeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - emptyStart).count() / emptyFrames;

    double rendererCpu = 0;
    double uiCpu = 0;
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto [renderer, ui] = f.Frame(*f.table, true, stats);
        rendererCpu += renderer;
        uiCpu += ui;
        ++frames;
    }
    const double fullSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["renderer_cpu_ms"] = rendererCpu / frames * 1e3;
    state.counters["ui_cpu_ms"] = uiCpu / frames * 1e3;
    state.counters["vs_empty_frame"] = fullSeconds / emptySeconds;
}
BENCHMARK(BM_FullTableFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
