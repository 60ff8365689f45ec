// bench_render: frames of the full table drawn offscreen (SDL's offscreen driver), against an empty
// frame (clear and swap) measured in the same run. The table is the game scene's, a recorded bot
// game played to the middle (melds, pools and won tiles on the desk) with its interface over it.
// Counters per frame: draw calls, CPU time in the renderer and in the UI drawing, and the ratio of
// a full-table frame to an empty one.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <ctime>

#include "render/SceneRenderer.h"
#include "render/TileFaceAtlas.h"
#include "render/UiDrawer.h"
#include "render/Window.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "engine/ui/Root.h"
#include "support/RecordedGame.h"
#include "support/TempFolder.h"
#include "table/TablePlayback.h"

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
    std::shared_ptr<engine::Node> empty = engine::Node::CreateRoot("Empty");
    scmj::testing::TempFolder folder;
    std::filesystem::path game = test::RecordBotGame(folder.Path(), 111).file;

    Fixture() { renderer.SetTexture(engine::tilefaces::Texture, app::TileFaceAtlas::Draw()); }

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

// The benchmark's argument: 0 draws at the high tier, 1 at the light one.
app::RenderQuality QualityOf(const benchmark::State& state) {
    return state.range(0) != 0 ? app::RenderQuality::Light : app::RenderQuality::High;
}

void BM_EmptyFrame(benchmark::State& state) {
    Fixture& f = Shared();
    f.renderer.SetQuality(QualityOf(state));
    app::RenderStats stats;
    for (auto _ : state) f.Frame(*f.empty, false, stats);
    state.counters["draw_calls"] = stats.drawCalls;
}
BENCHMARK(BM_EmptyFrame)->ArgName("light")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullTableFrame(benchmark::State& state) {
    Fixture& f = Shared();
    f.renderer.SetQuality(QualityOf(state));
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
    double fullSeconds = 0;
    // The game is played to the table's rest after its 90th turn, and the frames are drawn there.
    TablePlayback::Options options;
    options.check = false;
    options.atRest = [&](const MajGame& game, engine::Node& scene) {
        if (game.turn < 90) return false;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            const auto [renderer, ui] = f.Frame(scene, true, stats);
            rendererCpu += renderer;
            uiCpu += ui;
            ++frames;
        }
        fullSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
        return true;
    };
    const TablePlayback::Result played = TablePlayback::Run(f.game, options);
    if (frames == 0) {
        state.SkipWithError(("the game did not reach its 90th turn: " + played.failure).c_str());
        return;
    }
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["renderer_cpu_ms"] = rendererCpu / frames * 1e3;
    state.counters["ui_cpu_ms"] = uiCpu / frames * 1e3;
    state.counters["vs_empty_frame"] = fullSeconds / emptySeconds;
}
// Iterations fixed: the game is played once per run.
BENCHMARK(BM_FullTableFrame)->ArgName("light")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
