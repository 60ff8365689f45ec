// Load of the game server: simulated human clients (four to a table) play whole games through the
// socket by the computer players' policy with no think time. Reports games per second, the
// latency from a submit to the snapshot it causes (p50, p99), the process's peak memory (server
// and clients together) and, as the baseline of the same run, the ping round trip of one client.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "server/Server.h"
#include "server/ServerLog.h"
#include "support/LoadDriver.h"
#include "support/TestClients.h"
#include "support/TestServer.h"

namespace scmj::server::testing {
namespace {

double PingBaselineMs(uint16_t port) {
    GameSocket socket;
    if (socket.Connect(port, MockToken(port, "ping-baseline"))) return 0;
    std::vector<double> samples;
    for (int i = 0; i < 200; ++i) {
        auto start = std::chrono::steady_clock::now();
        socket.Await(socket.Send(Message::Type::PING_REQ, PingReq{i}));
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(samples.begin(), samples.begin() + 100, samples.end());
    return samples[100];
}

void ServerLoad(benchmark::State& state) {
    SetLogLevel("warning");
    const int clients = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto folder = FreshFolder();
        ServerConfig config = TestConfig(folder);
        config.threads = 0;
        config.botWait = std::chrono::milliseconds(600000);
        config.seed.reset();
        Server server(config, std::make_unique<CapturingCodeSender>());
        server.Start();
        double ping = PingBaselineMs(server.Port());
        LoadOptions options;
        options.port = server.Port();
        options.clients = clients;
        options.threads = 6;
        options.limit = std::chrono::seconds(240);
        LoadReport report = RunLoad(options);
        server.Stop();
        std::filesystem::remove_all(folder);

        state.SetIterationTime(report.seconds);
        state.counters["games"] = report.gamesFinished;
        state.counters["games_per_s"] = report.gamesPerSecond;
        state.counters["push_p50_ms"] = report.pushLatencyP50Ms;
        state.counters["push_p99_ms"] = report.pushLatencyP99Ms;
        state.counters["ping_p50_ms"] = ping;
        state.counters["p99_over_ping"] = ping > 0 ? report.pushLatencyP99Ms / ping : 0;
        state.counters["peak_MiB"] = PeakMemoryMiB();
        state.counters["protocol_errors"] = static_cast<double>(report.protocolErrors);
        state.counters["order_errors"] = static_cast<double>(report.orderErrors);
        state.counters["refused"] = static_cast<double>(report.refused);
        state.counters["unfinished"] = report.clients - report.clientsFinished;
        if (report.protocolErrors || report.orderErrors || report.clientsFinished != report.clients)
            state.SkipWithError("the load run lost frames, failed or did not finish");
    }
}

BENCHMARK(ServerLoad)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace scmj::server::testing

BENCHMARK_MAIN();
