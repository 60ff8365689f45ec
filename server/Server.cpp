#include "Server.h"

#include <csignal>

#include <boost/asio/executor_work_guard.hpp>

#include "ApiService.h"
#include "ClusterLink.h"
#include "GameHub.h"
#include "Listener.h"
#include "ServerLog.h"
#include "Store.h"
#include "detail/Database.h"
#include "detail/Redis.h"
#include "model/hand/HandEvaluator.h"

namespace scmj::server {

Server::Server(ServerConfig config, std::unique_ptr<CodeSender> codes) : _config(std::move(config)), _codes(std::move(codes)) {
    if (_config.database.empty()) _config.database = ServerConfig::DefaultDatabase();
    if (!_codes) {
        // A database that is no file (in memory, or PostgreSQL) has no folder to keep codes beside.
        const bool file = _config.database != ":memory:" && !detail::IsPostgresUrl(_config.database.string());
        auto base = file ? _config.database.parent_path() : std::filesystem::temp_directory_path() / "scmj";
        _codes = std::make_unique<FileCodeSender>(base / "login-codes.txt");
    }
}

Server::~Server() {
    Stop();
    // A start that failed after the cluster link began (the port taken, say) leaves its threads
    // running, and they call into the hub, which goes before the link: they end first.
    if (_cluster) _cluster->Stop();
}

void Server::Start() {
    if (_running) return;
    // A write to a Redis that went away must fail as an error the node handles, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The first hand would otherwise wait for the evaluator's table.
    rules::HandEvaluator::Prepare();
    const int threads = _config.threads > 0 ? _config.threads
                                            : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
    const bool loops = _config.threadModel == ServerConfig::ThreadModel::Loops;
    for (int i = 0; i < (loops ? threads : 1); ++i)
        _loops.push_back(std::make_unique<boost::asio::io_context>(loops ? 1 : threads));
    boost::asio::io_context& first = *_loops.front();
    if (!_config.redis.empty() && !detail::IsPostgresUrl(_config.database.string()))
        throw std::invalid_argument("several nodes share one PostgreSQL database: --redis needs --db postgresql://...");
    _store = std::make_unique<Store>(_config.database,
                                     StartingBalances{_config.startingDiamonds, _config.startingBeans, _config.startingCoins},
                                     _config.databaseConnections, _config.node);
    // The node's name is claimed before its games are settled, so a second process under a live
    // node's name cannot settle that node's running games.
    if (!_config.redis.empty()) _cluster = std::make_unique<ClusterLink>(_config, *_store);
    _storeWorker = std::make_unique<boost::asio::thread_pool>(1);
    _hub = std::make_unique<GameHub>(first, _storeWorker->get_executor(), *_store, _config, _cluster.get());
    // The writes an earlier process could not save land first: a game it finished is paid as it
    // ended, not settled as abandoned from a ledger without its last payments.
    if (!_hub->Journal().Flush())
        throw std::runtime_error("the game writes an earlier run left cannot be saved to the database");
    if (int abandoned = _store->AbandonPlaying(); abandoned > 0)
        Logger().warn("{} games left running by an earlier process were saved as abandoned", abandoned);
    if (_cluster)
        _cluster->Start([hub = _hub.get()](ClusterMessage message) { hub->OnClusterMessage(std::move(message)); },
                        [hub = _hub.get()](const std::string& node) { hub->OnNodeGone(node); },
                        [hub = _hub.get()] { return hub->PlayingCounts(); }, [hub = _hub.get()] { hub->EndAllGames(); });
    _api = std::make_unique<ApiService>(*_store, _config, *_hub, *_codes, _cluster.get());
    // New connections go round the loops; a game runs on the loop of its first player's socket.
    auto nextLoop = [this]() -> boost::asio::io_context& { return *_loops[_nextLoop++ % _loops.size()]; };
    _listener = std::make_shared<Listener>(first, nextLoop, _config.host, _config.port, *_api, *_hub, _config);
    _port = _listener->Port();
    _listener->Start();
    for (int i = 0; i < threads; ++i)
        _threads.emplace_back([io = _loops[loops ? i : 0].get()] {
            auto guard = boost::asio::make_work_guard(*io);
            for (;;) {
                try {
                    io->run();
                    return;
                } catch (const std::exception& e) {
                    Logger().error("network thread: {}", e.what());
                }
            }
        });
    _running = true;
    if (_cluster)
        Logger().info("node {} on {}:{} with database {} and Redis {}", _config.node, _config.host, _port, _store->Describe(),
                      detail::MaskRedisUrl(_config.redis));
    else
        Logger().info("server on {}:{} with database {}", _config.host, _port, _store->Describe());
}

void Server::Stop() {
    if (!_running) return;
    _running = false;
    _listener->Stop();
    _hub->Shutdown();
    // After the node's games are saved: the others take over its players.
    if (_cluster) _cluster->Stop();
    // Gives the close frames a moment to leave before the threads stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (auto& loop : _loops) loop->stop();
    for (std::thread& thread : _threads) thread.join();
    _threads.clear();
    _storeWorker->join();
    _storeWorker.reset();
    _listener.reset();
    _api.reset();
    _hub.reset();
    _cluster.reset();
    _loops.clear();
    _store.reset();
    Logger().info("server stopped");
}

std::string Server::HttpBase() const { return "http://" + _config.host + ":" + std::to_string(_port); }
std::string Server::SocketUrl() const { return "ws://" + _config.host + ":" + std::to_string(_port) + "/ws/v1?token="; }

Store& Server::GetStore() { return *_store; }
uint64_t Server::AcceptFailures() const { return _listener ? _listener->AcceptFailures() : 0; }
GameHub& Server::Hub() { return *_hub; }
ApiService& Server::Api() { return *_api; }

}  // namespace scmj::server
