// The game server under load, with its thread models side by side.
//
// ServerLoad: 1,000 simulated human clients (four to a table) play whole games through the socket
// by the computer players' policy with no think time. Reports games per second, the latency from a
// submit to the snapshot it causes (p50, p99), the process's peak memory (server and clients
// together) and, as the baseline of the same run, the ping round trip of one client.
//
// HandOfFour: one table of four clients that answer at once, each on its own thread, plays one
// hand on an idle server. Reports the hand's time from the first snapshot to the last game over,
// and its floor: the round trips the hand needs (its turns) times the round trip of a plain
// WebSocket echo server measured in the same run; also submit -> answer and submit -> snapshot
// p50, and the server's CPU time per turn (which a loaded machine blurs far less than the times).
//
// With `--nodes N --db postgresql://... --redis URL` (before the benchmark's own flags) two more run
// in the same process, beside the single-node SQLite figures of the same run:
//
// ServerLoadNodes: the same 1,000 players spread over N nodes sharing the PostgreSQL database and the
// Redis, so most tables mix players of several nodes and their frames travel between nodes.
//
// HandOfFourNodes: one table of four clients spread over the nodes plays one hand; the submit ->
// answer p50 of the clients on the game's node (same-node frames) beside that of the clients on
// another node (each submit and its answer cross Redis twice): the cost of a cross-node frame.
//
// Models: loops = one event loop per thread, each connection and each game on one of them (a game
// on the loop of its first player's socket); pool = one event loop run by every thread;
// single = one loop, one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <thread>

#include "PeakMemory.h"
#include "server/GameHub.h"
#include "server/Secrets.h"
#include "server/Server.h"
#include "server/ServerLog.h"
#include "support/LoadDriver.h"
#include "support/TestClients.h"
#include "support/TestServer.h"

namespace scmj::server::testing {
namespace {

struct Model {
    const char* name;
    ServerConfig::ThreadModel model;
    int threads;
};
const Model Models[] = {{"loops", ServerConfig::ThreadModel::Loops, 0},
                        {"pool", ServerConfig::ThreadModel::Pool, 0},
                        {"single", ServerConfig::ThreadModel::Pool, 1}};

ServerConfig LoadConfig(const std::filesystem::path& folder, const Model& model) {
    ServerConfig config = TestConfig(folder);
    config.threadModel = model.model;
    config.threads = model.threads;
    config.botWait = std::chrono::milliseconds(600000);
    config.seed.reset();
    // Every simulated player comes from 127.0.0.1 and answers at once.
    config.maxConnectionsPerPeer = 100000;
    config.maxConnections = 100000;
    config.socketFrameRate = 100000;
    config.socketFrameBurst = 100000;
    return config;
}

double Median(std::vector<double> samples) {
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

double PingBaselineMs(uint16_t port) {
    GameSocket socket;
    if (socket.Connect(port, MockToken(port, "ping-baseline"))) return 0;
    std::vector<double> samples;
    for (int i = 0; i < 200; ++i) {
        auto start = std::chrono::steady_clock::now();
        socket.Await(socket.Send(Message::Type::PING_REQ, PingReq{i}));
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(samples);
}

// A plain WebSocket echo server on loopback (one thread, Beast, TCP_NODELAY) and one client that
// times round trips of a snapshot-sized binary frame against it: the floor of one round trip.
double EchoRoundTripUs() {
    net::io_context serverIo;
    tcp::acceptor acceptor(serverIo, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    const uint16_t port = acceptor.local_endpoint().port();
    std::thread server([&] {
        tcp::socket socket = acceptor.accept();
        socket.set_option(tcp::no_delay(true));
        websocket::stream<tcp::socket> ws(std::move(socket));
        ws.accept();
        ws.binary(true);
        beast::flat_buffer buffer;
        beast::error_code ec;
        for (;;) {
            ws.read(buffer, ec);
            if (ec) return;
            ws.write(buffer.data(), ec);
            if (ec) return;
            buffer.consume(buffer.size());
        }
    });
    net::io_context clientIo;
    websocket::stream<tcp::socket> client(clientIo);
    client.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    client.next_layer().set_option(tcp::no_delay(true));
    client.handshake("127.0.0.1", "/");
    client.binary(true);
    std::vector<uint8_t> frame(2000, 0xA5);
    beast::flat_buffer buffer;
    std::vector<double> samples;
    for (int i = 0; i < 2000; ++i) {
        auto start = std::chrono::steady_clock::now();
        client.write(net::buffer(frame));
        client.read(buffer);
        buffer.consume(buffer.size());
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    client.close(websocket::close_code::normal);
    server.join();
    return Median(samples);
}

// The figures of one load run against the ping baseline of the same run; a run that lost frames or
// did not finish is an error.
void Report(benchmark::State& state, const LoadReport& report, double ping) {
    state.SetIterationTime(report.seconds);
    state.counters["games"] = report.gamesFinished;
    state.counters["games_per_s"] = report.gamesPerSecond;
    state.counters["push_p50_ms"] = report.pushLatencyP50Ms;
    state.counters["push_p99_ms"] = report.pushLatencyP99Ms;
    state.counters["ping_p50_ms"] = ping;
    state.counters["p99_over_ping"] = ping > 0 ? report.pushLatencyP99Ms / ping : 0;
    state.counters["protocol_errors"] = static_cast<double>(report.protocolErrors);
    state.counters["order_errors"] = static_cast<double>(report.orderErrors);
    state.counters["unfinished"] = report.clients - report.clientsFinished;
    if (report.protocolErrors || report.orderErrors || report.clientsFinished != report.clients)
        state.SkipWithError("the load run lost frames, failed or did not finish");
}

void ServerLoad(benchmark::State& state) {
    SetLogLevel("warning");
    const int clients = static_cast<int>(state.range(0));
    const Model& model = Models[state.range(1)];
    state.SetLabel(model.name);
    for (auto _ : state) {
        auto folder = FreshFolder();
        Server server(LoadConfig(folder, model), std::make_unique<CapturingCodeSender>());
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

        Report(state, report, ping);
        state.counters["peak_MiB"] = bench::PeakMemoryMiB();
        if (report.submits > 0)
            state.counters["server_cpu_us_per_submit"] =
                (report.processCpuSeconds - report.clientCpuSeconds) * 1e6 / static_cast<double>(report.submits);
    }
}

void HandOfFour(benchmark::State& state) {
    SetLogLevel("warning");
    const Model& model = Models[state.range(0)];
    state.SetLabel(model.name);
    auto folder = FreshFolder();
    Server server(LoadConfig(folder, model), std::make_unique<CapturingCodeSender>());
    server.Start();
    const double echoUs = EchoRoundTripUs();
    std::vector<double> hands, plays, floors, answers, pushes, ratios, serverCpu;
    int round = 0;
    for (auto _ : state) {
        LoadOptions options;
        options.port = server.Port();
        options.clients = 4;
        // Each player on its own thread, as four players' machines would be.
        options.threads = 4;
        options.accountPrefix = "hand" + std::to_string(round++) + "-";
        LoadReport report = RunLoad(options);
        if (report.protocolErrors || report.orderErrors || report.clientsFinished != 4) {
            const std::string why = "the hand lost frames, failed or did not finish: " + std::to_string(report.protocolErrors) +
                                    " protocol errors, " + std::to_string(report.orderErrors) + " order errors, " +
                                    std::to_string(report.clientsFinished) + " of 4 clients finished";
            state.SkipWithError(why.c_str());
            break;
        }
        const double handMs = report.handSeconds * 1000;
        const double floorMs = report.lastTurn * echoUs / 1000;
        state.SetIterationTime(report.handSeconds);
        hands.push_back(handMs);
        plays.push_back(report.playSeconds * 1000);
        floors.push_back(floorMs);
        ratios.push_back(floorMs > 0 ? handMs / floorMs : 0);
        answers.push_back(report.answerLatencyP50Us);
        pushes.push_back(report.pushLatencyP50Ms * 1000);
        if (report.lastTurn > 0)
            serverCpu.push_back((report.processCpuSeconds - report.clientCpuSeconds) * 1e6 / report.lastTurn);
    }
    server.Stop();
    std::filesystem::remove_all(folder);
    if (hands.empty()) return;
    state.counters["hand_ms"] = Median(hands);
    state.counters["play_ms"] = Median(plays);
    state.counters["floor_ms"] = Median(floors);
    state.counters["hand_over_floor"] = Median(ratios);
    state.counters["echo_rtt_us"] = echoUs;
    state.counters["answer_p50_us"] = Median(answers);
    state.counters["push_p50_us"] = Median(pushes);
    // CPU time the server spent per turn of the hand (logins, matching and saving included): the
    // figure that a loaded machine does not blur.
    state.counters["server_cpu_us_per_turn"] = Median(serverCpu);
}

struct NodeOptions {
    int nodes = 0;
    std::string database;
    std::string redis;
};
NodeOptions& Nodes() {
    static NodeOptions options;
    return options;
}

// N nodes of one cluster in this process, each on its own port.
struct NodeSet {
    explicit NodeSet(int count) {
        for (int i = 0; i < count; ++i) {
            auto folder = FreshFolder();
            folders.push_back(folder);
            ServerConfig config = LoadConfig(folder, Models[0]);
            config.database = Nodes().database;
            config.redis = Nodes().redis;
            config.node = "bench-" + std::to_string(i);
            // Each node keeps its share of the machine's threads.
            config.threads = std::max(2, static_cast<int>(std::thread::hardware_concurrency()) / count);
            servers.push_back(std::make_unique<Server>(config, std::make_unique<CapturingCodeSender>()));
            servers.back()->Start();
        }
    }
    ~NodeSet() {
        for (auto& server : servers) server->Stop();
        for (auto& folder : folders) std::filesystem::remove_all(folder);
    }
    LoadOptions Spread() const {
        LoadOptions options;
        options.port = servers.front()->Port();
        for (std::size_t i = 1; i < servers.size(); ++i) options.morePorts.push_back(servers[i]->Port());
        return options;
    }
    std::vector<std::filesystem::path> folders;
    std::vector<std::unique_ptr<Server>> servers;
};

void ServerLoadNodes(benchmark::State& state) {
    SetLogLevel("warning");
    const int clients = static_cast<int>(state.range(0));
    state.SetLabel(std::to_string(Nodes().nodes) + " nodes, PostgreSQL, Redis");
    for (auto _ : state) {
        NodeSet nodes(Nodes().nodes);
        double ping = PingBaselineMs(nodes.servers.front()->Port());
        LoadOptions options = nodes.Spread();
        options.clients = clients;
        options.threads = 6;
        options.limit = std::chrono::seconds(240);
        options.accountPrefix = "nodes" + RandomHex(4) + "-";
        Report(state, RunLoad(options), ping);
    }
}

void HandOfFourNodes(benchmark::State& state) {
    SetLogLevel("warning");
    state.SetLabel(std::to_string(Nodes().nodes) + " nodes");
    NodeSet nodes(Nodes().nodes);
    std::vector<double> same, cross;
    const std::string prefix = "handnodes" + RandomHex(4) + "-";
    int round = 0;
    for (auto _ : state) {
        std::vector<uint64_t> before;
        for (auto& server : nodes.servers) before.push_back(server->Hub().Counters().gamesStarted.load());
        LoadOptions options = nodes.Spread();
        options.clients = 4;
        options.threads = 1;
        options.accountPrefix = prefix + std::to_string(round++) + "-";
        LoadReport report = RunLoad(options);
        if (report.protocolErrors || report.orderErrors || report.clientsFinished != 4) {
            state.SkipWithError("the hand lost frames, failed or did not finish");
            break;
        }
        state.SetIterationTime(report.handSeconds);
        // The node whose game count moved runs this hand; client i is on node i mod N.
        std::size_t gameNode = 0;
        for (std::size_t n = 0; n < nodes.servers.size(); ++n)
            if (nodes.servers[n]->Hub().Counters().gamesStarted.load() > before[n]) gameNode = n;
        for (int i = 0; i < 4; ++i)
            (static_cast<std::size_t>(i) % nodes.servers.size() == gameNode ? same : cross).push_back(report.clientAnswerP50Us[i]);
    }
    if (same.empty() || cross.empty()) return;
    state.counters["same_node_answer_p50_us"] = Median(same);
    state.counters["cross_node_answer_p50_us"] = Median(cross);
    state.counters["cross_node_cost_us"] = Median(cross) - Median(same);
    state.counters["cross_over_same"] = Median(cross) / Median(same);
}

BENCHMARK(HandOfFour)->ArgName("model")->DenseRange(0, 2)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ServerLoad)
    ->ArgNames({"players", "model"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000, 2})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

// The cluster benchmarks, when the command line names the nodes' database and Redis.
void RegisterNodeBenchmarks(int& argc, char** argv) {
    NodeOptions& options = Nodes();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if ((flag == "--nodes" || flag == "--db" || flag == "--redis") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (flag == "--nodes") options.nodes = std::stoi(value);
            else if (flag == "--db") options.database = value;
            else options.redis = value;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    if (options.nodes < 1) return;
    if (options.database.empty() || options.redis.empty()) {
        std::cerr << "--nodes needs --db postgresql://... and --redis URL" << std::endl;
        std::exit(2);
    }
    benchmark::RegisterBenchmark("HandOfFourNodes", HandOfFourNodes)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ServerLoadNodes", ServerLoadNodes)
        ->ArgName("players")
        ->Arg(1000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

}  // namespace scmj::server::testing

int main(int argc, char** argv) {
    scmj::server::testing::RegisterNodeBenchmarks(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
