#pragma once
// Accepts TCP connections on one address and hands each to an HttpConnection on its own strand.
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <string>

#include "HttpConnection.h"

namespace scmj::server {

class Listener : public std::enable_shared_from_this<Listener> {
public:
    // Binds at once, so the port is known (and a busy port fails) before Start; throws on failure.
    Listener(boost::asio::io_context& io, const std::string& host, uint16_t port, HttpHandler& http,
             SocketHandler& sockets, const ServerConfig& config);
    void Start();
    void Stop();
    uint16_t Port() const { return _port; }

private:
    void Accept();

    boost::asio::io_context& _io;
    boost::asio::ip::tcp::acceptor _acceptor;
    HttpHandler& _http;
    SocketHandler& _sockets;
    const ServerConfig& _config;
    uint16_t _port = 0;
};

}  // namespace scmj::server
