/*
 * Puts a server under load with many simulated players and measures how it copes. RunLoad fetches
 * the tokens, spreads the clients over event loops with one thread each, waits until they finish,
 * fail or run out of time, and turns the collected figures into a report. A client joins a match,
 * confirms it and answers each snapshot with the bot's choice until the game is over. It keeps its
 * latencies to itself while playing and merges them into Shared at the end, so that locking does
 * not disturb the measurement.
 */
#include "support/LoadDriver.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/resource.h>
#include <time.h>

#include "rules/BotPolicy.h"
#include "support/TestClients.h"
#include "wire/Codec.h"

namespace scmj::server::testing {

namespace {

// What the clients on all threads add to. The counters are atomic, and RunLoad polls some of them
// during the run. The other fields are guarded by latencyMutex until the threads are joined, after
// which RunLoad reads them without it.
struct Shared {
    std::atomic<uint64_t> snapshots{0}, submits{0}, refused{0}, protocolErrors{0}, orderErrors{0};
    std::atomic<int> clientsFinished{0}, gamesFinished{0};
    std::mutex latencyMutex;
    std::vector<double> latencies;
    std::vector<double> answerLatencies;
    std::map<int, std::vector<double>> answerLatenciesByClient;
    std::optional<std::chrono::steady_clock::time_point> firstStart, lastOver, lastSnapshot;
    int32_t lastTurn = 0;
};

// Deals the clients out to the nodes in turn. With two more ports, clients 0, 1 and 2 go to port,
// morePorts[0] and morePorts[1], and client 3 is back at port.
uint16_t PortOf(const LoadOptions& options, int index) {
    const std::size_t nodes = 1 + options.morePorts.size();
    const std::size_t which = static_cast<std::size_t>(index) % nodes;
    return which == 0 ? options.port : options.morePorts[which - 1];
}

// One simulated player. Each pending operation holds a shared_ptr to the client, so it lives until
// its last handler has run, and it must be created by make_shared. Handlers run on the socket's
// strand, which is why the private fields need no lock.
class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    LoadClient(net::io_context& io, Shared& shared, const LoadOptions& options, std::string token, int index)
        : _socket(net::make_strand(io)), _shared(shared), _options(options), _token(std::move(token)), _index(index) {}

    void Start() {
        auto self = shared_from_this();
        beast::get_lowest_layer(_socket).async_connect(
            tcp::endpoint(net::ip::make_address("127.0.0.1"), PortOf(_options, _index)), [self](beast::error_code ec) {
                if (ec) return self->Fail();
                // Switches off Nagle's algorithm, which may hold back small frames and would show
                // up as latency of the server.
                beast::get_lowest_layer(self->_socket).socket().set_option(tcp::no_delay(true));
                self->_socket.binary(true);
                self->_socket.async_handshake("127.0.0.1", "/ws/v1?token=" + self->_token, [self](beast::error_code ec) {
                    if (ec) return self->Fail();
                    JoinMatchReq join;
                    join.season = self->_options.season;
                    self->Send(Message::Type::JOIN_MATCH_REQ, join);
                    // Reading starts only after the join is queued, and from here each read starts
                    // the next until the game is over.
                    self->Read();
                });
            });
    }

    void Stop() {
        // RunLoad calls this from its own thread, so the close is posted to the strand and not
        // done here. A read still pending then ends with an error.
        net::post(_socket.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            beast::get_lowest_layer(self->_socket).socket().close(ignored);
        });
    }

private:
    template <typename T>
    void Send(Message::Type type, const T& payload) {
        _outbound.push_back(wire::EncodeFrame(std::to_string(++_seq), type, payload));
        // Beast allows one write at a time. A size of 1 means that nothing was being written, so
        // this call starts the chain; otherwise the handler of the running write goes on with the
        // queue.
        if (_outbound.size() == 1) Write();
    }

    void Write() {
        _socket.async_write(net::buffer(_outbound.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            // The frame may leave the queue only now, since async_write reads from its memory
            // until it completes. Adding to the back of a deque does not move the front.
            self->_outbound.pop_front();
            if (!self->_outbound.empty()) self->Write();
        });
    }

    void Read() {
        _socket.async_read(_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                if (!self->_done) self->Fail();
                return;
            }
            auto data = self->_buffer.cdata();
            std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data.data()), data.size());
            try {
                self->Handle(wire::UnwrapFrame(bytes).message);
            } catch (const std::exception&) {
                // A frame that cannot be decoded or handled is counted, and the client reads on.
                self->_shared.protocolErrors++;
            }
            // Only after Handle has returned, because the span points into this buffer.
            self->_buffer.consume(self->_buffer.size());
            if (!self->_done) self->Read();
        });
    }

    void Handle(const Message& message) {
        switch (message.msgType) {
            case Message::Type::N_MATCH_SUCCESS: {
                auto match = wire::Decode<NMatchSuccess>(*message.Payload);
                PlayReadyReq ready;
                ready.playId = match.playId;
                // Confirms the match that was found, and the game starts with START_GAME_RESP.
                Send(Message::Type::KEEP_MATCH_REQ, ready);
                break;
            }
            case Message::Type::START_GAME_RESP:
            case Message::Type::N_STATE_UPDATE: {
                auto update = wire::Decode<GameStateUpdate>(*message.Payload);
                _shared.snapshots++;
                if (message.msgType == Message::Type::START_GAME_RESP) {
                    _gameId = update.gameId.value_or("");
                    std::lock_guard lock(_shared.latencyMutex);
                    // The first client to get a game starts the clock for the hand.
                    if (!_shared.firstStart) _shared.firstStart = std::chrono::steady_clock::now();
                } else if (update.state->turn != _lastTurn + 1 || update.gameId != _gameId) {
                    // Snapshots must come without gaps or repeats: after turn 7 only turn 8 of the
                    // same game is in order. The start of a game is exempt and sets the turn to
                    // count from.
                    _shared.orderErrors++;
                }
                _lastTurn = update.state->turn;
                _lastSnapshotAt = std::chrono::steady_clock::now();
                // Push latency is the time from a submit to the next snapshot, in milliseconds.
                // Snapshots with no submit before them measure nothing.
                if (_submittedAt) {
                    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *_submittedAt).count();
                    _latencies.push_back(ms);
                    _submittedAt.reset();
                }
                if (auto option = rules::BotPolicy::Choose(*update.state)) {
                    SubmitOptionReq request;
                    request.gameId = _gameId;
                    request.option = *option;
                    _submittedAt = std::chrono::steady_clock::now();
                    // One submit starts two measurements: the next snapshot ends the first, and
                    // the direct answer ends this one, which is kept in microseconds.
                    _answerAwaited = _submittedAt;
                    _shared.submits++;
                    Send(Message::Type::SUBMIT_OPTION_REQ, request);
                }
                break;
            }
            case Message::Type::SUBMIT_OPTION_RESP:
                if (_answerAwaited) {
                    _answerLatencies.push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - *_answerAwaited).count());
                    _answerAwaited.reset();
                }
                if (!wire::Decode<SubmitOptionResp>(*message.Payload).success) {
                    _shared.refused++;
                    // A refused option brings no snapshot of its own, so a later one must not be
                    // taken for its result.
                    _submittedAt.reset();
                }
                break;
            case Message::Type::ERROR: _shared.protocolErrors++; break;
            case Message::Type::N_GAME_OVER: Finish(wire::Decode<GameOver>(*message.Payload)); break;
            default: break;
        }
    }

    void Finish(const GameOver& over) {
        // Set first, so that Read does not start again once this message is handled.
        _done = true;
        _shared.clientsFinished++;
        // One client per table counts the table's game: the one on East.
        if (over.players)
            for (const Player& player : *over.players)
                if (player.seat == MajTablePosition::East && player.user && player.user->id &&
                    *player.user->id == _options.accountPrefix + std::to_string(_index))
                    _shared.gamesFinished++;
        {
            std::lock_guard lock(_shared.latencyMutex);
            _shared.latencies.insert(_shared.latencies.end(), _latencies.begin(), _latencies.end());
            _shared.answerLatencies.insert(_shared.answerLatencies.end(), _answerLatencies.begin(), _answerLatencies.end());
            // Kept per client as well, so that the report can show a single slow client that the
            // overall median would hide.
            _shared.answerLatenciesByClient[_index] = _answerLatencies;
            _shared.lastOver = std::chrono::steady_clock::now();
            // The clients finish in any order, so the latest snapshot wins and not the one merged
            // last.
            if (!_shared.lastSnapshot || *_shared.lastSnapshot < _lastSnapshotAt) _shared.lastSnapshot = _lastSnapshotAt;
            _shared.lastTurn = std::max(_shared.lastTurn, _lastTurn);
        }
        _socket.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
    }

    // Called when connecting, the handshake or a read fails. A client that has finished or already
    // failed is not counted here again.
    void Fail() {
        if (_done) return;
        _done = true;
        _shared.protocolErrors++;
    }

    websocket::stream<beast::tcp_stream> _socket;
    beast::flat_buffer _buffer;
    std::deque<std::vector<uint8_t>> _outbound;
    // These two belong to RunLoad and its caller. Both outlive the clients, whose threads are
    // joined before RunLoad returns.
    Shared& _shared;
    const LoadOptions& _options;
    std::string _token;
    int _index;
    int _seq = 0;
    std::string _gameId;
    int32_t _lastTurn = -1;
    std::optional<std::chrono::steady_clock::time_point> _submittedAt;
    std::optional<std::chrono::steady_clock::time_point> _answerAwaited;
    std::vector<double> _latencies;
    std::vector<double> _answerLatencies;
    std::chrono::steady_clock::time_point _lastSnapshotAt;
    bool _done = false;
};

// Measures the calling thread alone, so each client thread has to call it for itself before it
// ends.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// User and system time of the whole process, clients included. A server in the same process is
// counted too, which is why the clients' share is reported separately.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Takes the value at position fraction * size, rounded down: 0.50 of 4 values picks the third
// smallest, and 0.99 of 10 the largest. The index is capped for a fraction of 1, and no values
// give 0. The vector is partly reordered, so its order means nothing afterwards.
double Percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

}  // namespace

LoadReport RunLoad(const LoadOptions& options) {
    std::vector<std::string> tokens;
    // Logins happen before the clocks start, so they count neither as load nor as time. Each token
    // comes from the node its client will connect to.
    for (int i = 0; i < options.clients; ++i) tokens.push_back(MockToken(PortOf(options, i), options.accountPrefix + std::to_string(i)));

    Shared shared;
    const double processCpuAtStart = ProcessCpuSeconds();
    // One event loop per client thread, as every player's machine runs its own client: no client
    // waits for a thread another one holds.
    std::vector<std::unique_ptr<net::io_context>> loops;
    // At least one loop, even for zero threads. The hint of 1 tells Asio that a single thread runs
    // it.
    for (int i = 0; i < std::max(1, options.threads); ++i) loops.push_back(std::make_unique<net::io_context>(1));
    std::vector<std::shared_ptr<LoadClient>> clients;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < options.clients; ++i) {
        clients.push_back(std::make_shared<LoadClient>(*loops[static_cast<std::size_t>(i) % loops.size()], shared, options, tokens[i], i));
        // The handlers wait until the threads below run the loops, so the first clients get little
        // head start.
        clients.back()->Start();
    }
    std::vector<std::thread> threads;
    std::atomic<bool> finished{false};
    std::mutex cpuMutex;
    double clientCpu = 0;
    for (auto& loop : loops)
        threads.emplace_back([&, io = loop.get()] {
            // Returns when the loop has no work left, when it is stopped, or at the limit, so a
            // server that hangs cannot hold the thread forever.
            io->run_for(options.limit);
            std::lock_guard lock(cpuMutex);
            clientCpu += ThreadCpuSeconds();
        });
    LoadReport report;
    // A failed client will never finish, so errors count towards the total; without them one lost
    // connection would cost the whole time limit.
    while (shared.clientsFinished + static_cast<int>(shared.protocolErrors) < options.clients &&
           std::chrono::steady_clock::now() - start < options.limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.timedOut = shared.clientsFinished < options.clients && std::chrono::steady_clock::now() - start >= options.limit;
    for (auto& client : clients) client->Stop();
    // Gives the posted closes a moment to run, because stopping a loop leaves its remaining
    // handlers undone.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (auto& loop : loops) loop->stop();
    // The CPU sums and the fields of Shared are complete only after this, so the report is filled
    // in below it.
    for (std::thread& thread : threads) thread.join();
    finished = true;
    report.processCpuSeconds = ProcessCpuSeconds() - processCpuAtStart;
    report.clientCpuSeconds = clientCpu;

    report.clients = options.clients;
    report.clientsFinished = shared.clientsFinished;
    report.gamesFinished = shared.gamesFinished;
    report.snapshots = shared.snapshots;
    report.submits = shared.submits;
    report.refused = shared.refused;
    report.protocolErrors = shared.protocolErrors;
    report.orderErrors = shared.orderErrors;
    report.gamesPerSecond = report.seconds > 0 ? report.gamesFinished / report.seconds : 0;
    report.pushLatencyP50Ms = Percentile(shared.latencies, 0.50);
    report.pushLatencyP99Ms = Percentile(shared.latencies, 0.99);
    report.answerLatencyP50Us = Percentile(shared.answerLatencies, 0.50);
    // One place for every client, by index. Those that did not finish stay at 0, as latencies are
    // merged only in Finish.
    report.clientAnswerP50Us.assign(static_cast<std::size_t>(options.clients), 0);
    for (auto& [index, latencies] : shared.answerLatenciesByClient)
        report.clientAnswerP50Us[static_cast<std::size_t>(index)] = Percentile(latencies, 0.50);
    if (shared.firstStart && shared.lastOver)
        report.handSeconds = std::chrono::duration<double>(*shared.lastOver - *shared.firstStart).count();
    report.lastTurn = shared.lastTurn;
    // Ends at the last snapshot, where handSeconds ends at the last game over, so the difference
    // is the time between the final move and its result.
    if (shared.firstStart && shared.lastSnapshot)
        report.playSeconds = std::chrono::duration<double>(*shared.lastSnapshot - *shared.firstStart).count();
    return report;
}

}  // namespace scmj::server::testing
