// bench_play_memory: the peak memory of the whole client in its window with the reference server in
// the same process, as `scmj play` runs them, through one whole game. The window is drawn
// offscreen at 1280 × 720 and at 1920 × 1080, each in a process of its own, and the game is played by the bot driver, which goes through the hall
// and the season list and plays at the table by pressing the interface's buttons and touching
// tiles, as a person does. Reported: the peak resident memory when the table first opens (the
// window, the fonts and tile faces, the interface packages, the server) and at the end of the
// game, in MB, and the share the game added. Goal: at most 250 MB at the end.
#include <benchmark/benchmark.h>
#include <glm/vec2.hpp>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "PeakMemory.h"
#include "bot/BotDriver.h"
#include "bot/BotPace.h"
#include "app/ClientWindow.h"
#include "app/WindowApp.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Scope.h"
#include "net/NetworkSettings.h"
#include "scenes/LocalAccount.h"
#include "server/Server.h"
#include "server/ServerLog.h"
#include "session/ClientStartup.h"
#include "session/MJSceneManager.h"
#include "session/SceneType.h"

namespace {

using namespace scmj;

engine::Task<void> LogInThenOpenTheLogin(bool& started) {
    auto fetched = LocalAccount::ObtainToken(LocalAccount::DefaultId);
    co_await fetched;
    MJSceneManager::Scene::Open(SceneType::Login);
    started = true;
}

struct Peaks {
    double atTable = 0;
    double atEnd = 0;
    int games = 0;
};

// One whole game in a window of `size`; run in a process of its own, as the peak is the process's
// high-water mark.
Peaks PlayAWholeGame(glm::ivec2 size) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scmj-play-memory-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    engine::Preferences::Default().SetLocation(folder / "preferences.json");
    server::SetLogLevel("warning");
    server::ServerConfig config = server::ServerConfig::Defaults();
    config.host = "127.0.0.1";
    config.port = 0;
    config.allowMockLogin = true;
    config.mockLoginVerified = true;
    config.database = folder / "play.db";
    config.replayDirectory = folder / "replays";
    config.botThink = std::chrono::milliseconds(0);
    config.seed = 3;

    Peaks peaks;
    {
        server::Server server(config);
        server.Start();
        NetworkSettings::Apply({server.HttpBase(), "ws://127.0.0.1:" + std::to_string(server.Port())});
        {
            engine::FrameLoop loop;
            RunClientStartup();
            app::RegisterClientScenes(loop);
            app::WindowApp window(app::WindowOptions{"bench", size.x, size.y, true, false});
            bool started = false;
            {
                engine::Scope::Use use(loop.ProcessScope());
                engine::Spawn(LogInThenOpenTheLogin(started));
            }
            auto& driver = loop.ProcessRoot().CreateChild("Bot").AddComponent<BotDriver>();
            driver.games = 1;
            driver.onGame = [&peaks](const BotDriver::GameResult&) { ++peaks.games; };
            // Frames of 1/60 s, back to back while the table animates and at the wall clock's pace
            // while the client waits for the server, which answers in real time (as `scmj bot`).
            window.Attach(loop);
            app::BotPace pace(true);
            while (!loop.IsQuitting()) {
                pace.Step(loop);
                if (peaks.atTable == 0 && loop.ActiveSceneIndex() == static_cast<int>(SceneType::Game))
                    peaks.atTable = bench::PeakMemoryMiB();
            }
            window.Detach(loop);
            peaks.atEnd = bench::PeakMemoryMiB();
        }
        server.Stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return peaks;
}

// The arguments: the window's width and height in points.
void BM_PlayAWholeGame(benchmark::State& state) {
    const glm::ivec2 size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Peaks peaks;
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("cannot make a pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            const Peaks played = PlayAWholeGame(size);
            const bool written = write(channel[1], &played, sizeof played) == static_cast<ssize_t>(sizeof played);
            _exit(written ? 0 : 1);
        }
        close(channel[1]);
        const bool read = child > 0 && ::read(channel[0], &peaks, sizeof peaks) == static_cast<ssize_t>(sizeof peaks);
        close(channel[0]);
        if (child > 0) waitpid(child, nullptr, 0);
        if (!read) peaks = {};
    }
    if (peaks.games != 1) {
        state.SkipWithError("the bot did not finish its game");
        return;
    }
    state.counters["peak_at_table_mb"] = peaks.atTable;
    state.counters["peak_at_end_mb"] = peaks.atEnd;
    state.counters["game_added"] = peaks.atTable > 0 ? peaks.atEnd / peaks.atTable - 1 : 0;
}
// One game per run: the peak is a high-water mark, so repetitions would add nothing.
BENCHMARK(BM_PlayAWholeGame)->ArgNames({"width", "height"})->Args({1280, 720})->Args({1920, 1080})
    ->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
