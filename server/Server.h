#pragma once
// The game server in one object: HTTP API and game socket on one port, the SQLite store,
// matchmaking and games. `scmj server` runs one; `scmj play` and tests embed one in-process:
//
//     ServerConfig config = ServerConfig::Defaults();
//     config.port = 0;                      // a free loopback port
//     config.database = ":memory:";
//     config.allowMockLogin = true;
//     Server server(config);
//     server.Start();                       // listening when it returns
//     server.HttpBase();                    // "http://127.0.0.1:PORT"
//     server.SocketUrl();                   // "ws://127.0.0.1:PORT/ws/v1?token="
//     server.Stop();                        // or let the destructor stop it
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CodeSender.h"
#include "ServerConfig.h"

namespace scmj::server {

class ApiService;
class ClusterLink;
class GameHub;
class Listener;
class Store;

class Server {
public:
    // Without a sender, login codes go to "login-codes.txt" beside the database.
    explicit Server(ServerConfig config, std::unique_ptr<CodeSender> codes = nullptr);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the database (games a stopped process left running become abandoned), binds the port
    // and starts the network threads. Throws std::exception with a readable message on failure.
    void Start();
    // Saves running games as abandoned, closes the sockets, stops the threads, closes the
    // database. Idempotent; safe to call from a signal-handling thread.
    void Stop();

    uint16_t Port() const { return _port; }
    const std::string& Host() const { return _config.host; }
    std::string HttpBase() const;
    std::string SocketUrl() const;
    const ServerConfig& Config() const { return _config; }

    Store& GetStore();
    GameHub& Hub();
    ApiService& Api();
    // Failed accepts so far (out of file handles and the like).
    uint64_t AcceptFailures() const;

private:
    ServerConfig _config;
    std::unique_ptr<CodeSender> _codes;
    // The event loops: one run by every thread (pool), or one per thread (loops). The first also
    // runs the listener and matchmaking.
    std::vector<std::unique_ptr<boost::asio::io_context>> _loops;
    std::atomic<std::size_t> _nextLoop{0};
    // One thread for the database work whose order matters.
    std::unique_ptr<boost::asio::thread_pool> _storeWorker;
    std::unique_ptr<Store> _store;
    // With several nodes.
    std::unique_ptr<ClusterLink> _cluster;
    std::unique_ptr<GameHub> _hub;
    std::unique_ptr<ApiService> _api;
    std::shared_ptr<Listener> _listener;
    std::vector<std::thread> _threads;
    uint16_t _port = 0;
    bool _running = false;
};

}  // namespace scmj::server
