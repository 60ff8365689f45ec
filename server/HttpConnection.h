#pragma once
// One TCP connection before and outside the game socket: reads HTTP requests with a deadline
// and a body limit, answers them through the API, or hands an authorised upgrade to a
// SocketConnection. Lives on its own strand.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <memory>
#include <optional>
#include <string>

#include "ConnectionLimits.h"
#include "ServerConfig.h"
#include "SocketConnection.h"

namespace scmj::server {

class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    // `peer` is the address the request came from (for per-peer limits).
    virtual boost::beast::http::response<boost::beast::http::string_body> Handle(
        const boost::beast::http::request<boost::beast::http::string_body>& request, const boost::asio::ip::address& peer) = 0;
    // The account of a socket token, or absent to refuse the upgrade.
    virtual std::optional<int64_t> AuthenticateSocket(const std::string& token) = 0;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    // `loop` runs the connection (and the game socket it may become); `slot` is its place under
    // the connection limits, held until the connection is gone.
    HttpConnection(boost::asio::ip::tcp::socket&& socket, boost::asio::io_context& loop,
                   std::unique_ptr<ConnectionLimits::Slot> slot, HttpHandler& http, SocketHandler& sockets,
                   const ServerConfig& config);
    void Start();

private:
    void Read();
    void OnRead(boost::beast::error_code ec);
    void Upgrade();
    void Reply(boost::beast::http::response<boost::beast::http::string_body> response);
    void Close();

    boost::beast::tcp_stream _stream;
    boost::asio::io_context& _loop;
    std::unique_ptr<ConnectionLimits::Slot> _slot;
    boost::beast::flat_buffer _buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> _parser;
    HttpHandler& _http;
    SocketHandler& _sockets;
    const ServerConfig& _config;
};

}  // namespace scmj::server
