// Whole games through the complete client, headless, as `scmj bot --speed fast` plays them: the
// login, the hall, the season list, the table, the settlement and the restart, against the
// reference server run as a process of its own (so this process is the client alone). Reported:
// milliseconds per game, the main thread's CPU time per frame at the table, allocations per frame
// at the table (goal 0) and the peak memory of the process (goal 50 MB); the baseline is a game of
// the same seed played by the server's own computer players without any client.
#include "ChildProcess.h"
#include "HeapCount.h"
#include "TempFolder.h"

#include "bot/BotDriver.h"
#include "bot/BotPace.h"
#include "app/ClientWindow.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Scope.h"
#include "net/NetworkSettings.h"
#include "rules/BotPolicy.h"
#include "rules/Game.h"
#include "scenes/LocalAccount.h"
#include "session/ClientStartup.h"
#include "session/MJSceneManager.h"
#include "session/SceneType.h"
#include "util/FrameRate.h"
#include "wire/Codec.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <regex>
#include <thread>

namespace {

using namespace scmj;
constexpr uint64_t Seed = 11;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The reference server as a child process on a free loopback port, its computer players acting
// at once.
struct ServerProcess {
    testing::TempFolder folder;
    std::unique_ptr<testing::ChildProcess> process;
    std::string base;

    ServerProcess() {
        std::ofstream(folder / "server.json")
            << R"({"allowMockLogin": true, "mockLoginVerified": true, "timeouts": {"botWait": 0, "botThink": 0.1}, "seed": )"
            << Seed << "}";
        process = std::make_unique<testing::ChildProcess>(std::vector<std::string>{
            SCMJ_EXECUTABLE, "server", "--port", "0", "--db", (folder / "server.db").string(), "--config",
            (folder / "server.json").string(), "--log-level", "warning"});
        const auto listening = process->WaitForLine(
            [](const std::string& line) { return line.rfind("listening on ", 0) == 0; }, 0, std::chrono::seconds(60));
        if (!listening) throw std::runtime_error("the server did not start");
        base = listening->second.substr(std::string("listening on ").size());
    }
    ~ServerProcess() { process->Signal(SIGTERM); }
};

engine::Task<void> LogInThenStart() {
    auto fetch = LocalAccount::ObtainToken("bench-1");
    if (!co_await fetch) engine::Log::Error("bench: no token");
    MJSceneManager::Scene::Open(SceneType::Login);
}

// One client of this process, stepped as `--speed fast` steps it: frames back to back while
// something animates, at the pace of real time while the client only waits for the server.
struct Client {
    engine::FrameLoop loop;
    BotDriver* driver = nullptr;
    // At the table: frames, the main thread's CPU seconds and allocations in them.
    long tableFrames = 0;
    long quietTableFrames = 0;
    double tableCpu = 0;
    long tableAllocations = 0;

    explicit Client(const std::string& base, const std::filesystem::path& state) {
        engine::Preferences::Default().SetLocation(state / "preferences.json");
        NetworkSettings::Apply({"http://" + base, "ws://" + base});
        RunClientStartup();
        app::RegisterClientScenes(loop);
        driver = &loop.ProcessRoot().CreateChild("Bot").AddComponent<BotDriver>();
        driver->games = 1 << 30;
        engine::Scope::Use use(loop.ProcessScope());
        engine::Spawn(LogInThenStart());
    }

    // Steps until the driver has played `games` games in all.
    void PlayUntil(int games) {
        // The pace of `scmj bot --speed fast`.
        app::BotPace pace(true);
        while (driver->Played() < games && loop.Time() < 3600) {
            const bool atTable = loop.ActiveSceneIndex() == static_cast<int>(SceneType::Game);
            const double cpu = ThreadCpuSeconds();
            // This thread's allocations only: the client's I/O threads are not the frame's work.
            const long long before = bench::ThreadAllocations();
            pace.Step(loop);
            const long long allocated = bench::ThreadAllocations() - before;
            if (atTable) {
                ++tableFrames;
                tableCpu += ThreadCpuSeconds() - cpu;
                tableAllocations += allocated;
                quietTableFrames += allocated == 0 ? 1 : 0;
            }
        }
    }
};

void BM_ClientGame(benchmark::State& state) {
    ServerProcess server;
    testing::TempFolder state_folder;
    Client client(server.base, state_folder.Path());
    int games = 0;
    for (auto _ : state) {
        client.PlayUntil(++games);
        if (client.driver->Failures() > 0) state.SkipWithError("the client reported a failure");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double frames = static_cast<double>(client.tableFrames);
    state.counters["table_frames_per_game"] = frames / games;
    state.counters["cpu_ms_per_table_frame"] = client.tableCpu * 1000.0 / frames;
    state.counters["allocations_per_table_frame"] = static_cast<double>(client.tableAllocations) / frames;
    state.counters["table_frames_without_allocation_%"] = 100.0 * static_cast<double>(client.quietTableFrames) / frames;
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The baseline: a game of the same seed played by the server's computer players alone, each move
// followed by the snapshot of every seat encoded as the server pushes it.
void BM_ServerBotsGame(benchmark::State& state) {
    uint64_t seed = Seed;
    long moves = 0;
    for (auto _ : state) {
        rules::Game game(rules::SeasonRules{}, seed++, MajTablePosition::East, {100000, 100000, 100000, 100000});
        while (!game.IsOver()) {
            const auto pending = game.Pending();
            if (pending.empty()) break;
            const auto& next = pending.front();
            rules::SubmitResult result;
            if (next.kind == rules::DecisionKind::Charging) {
                result = game.GiveUp(next.seat);
            } else {
                const auto option = rules::BotPolicy::Choose(game.SnapshotFor(next.seat));
                if (!option) break;
                result = game.Submit(next.seat, *option, false);
            }
            if (!result.accepted) break;
            ++moves;
            for (auto seat : {MajTablePosition::East, MajTablePosition::South, MajTablePosition::West,
                              MajTablePosition::North}) {
                GameStateUpdate update;
                update.state = game.SnapshotFor(seat);
                benchmark::DoNotOptimize(wire::EncodeFrame("n", Message::Type::N_STATE_UPDATE, update));
            }
        }
    }
    state.counters["moves_per_game"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_ServerBotsGame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientGame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
