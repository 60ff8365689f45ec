#pragma once
// Accepts TCP connections on one address and hands each to an HttpConnection on its own strand of
// the loop `nextLoop` picks. Connections over the limits are closed at once; when accepting fails
// (out of file handles), it waits before the next try, longer each time, so the failure cannot
// spin a thread or flood the log.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ConnectionLimits.h"
#include "HttpConnection.h"
#include "detail/Backoff.h"

namespace scmj::server {

class Listener : public std::enable_shared_from_this<Listener> {
public:
    // Resolves `host` and binds at once, so the port is known (and a busy port fails) before
    // Start; throws with a readable message on failure.
    Listener(boost::asio::io_context& io, std::function<boost::asio::io_context&()> nextLoop, const std::string& host,
             uint16_t port, HttpHandler& http, SocketHandler& sockets, const ServerConfig& config);
    void Start();
    void Stop();
    uint16_t Port() const { return _port; }
    // Failed accepts so far (tests and the log).
    uint64_t AcceptFailures() const { return _acceptFailures.load(); }

    // The first wait after a failed accept and the longest.
    static constexpr std::chrono::milliseconds FirstBackoff{50};
    static constexpr std::chrono::milliseconds LongestBackoff{2000};

private:
    void Accept();
    void OnAccepted(boost::system::error_code ec, boost::asio::ip::tcp::socket socket, boost::asio::io_context& loop);

    boost::asio::io_context& _io;
    std::function<boost::asio::io_context&()> _nextLoop;
    boost::asio::ip::tcp::acceptor _acceptor;
    boost::asio::steady_timer _backoffTimer;
    detail::Backoff _backoff{FirstBackoff, LongestBackoff};
    std::atomic<uint64_t> _acceptFailures{0};
    uint64_t _refused = 0;
    HttpHandler& _http;
    SocketHandler& _sockets;
    const ServerConfig& _config;
    std::shared_ptr<ConnectionLimits> _limits;
    uint16_t _port = 0;
};

}  // namespace scmj::server
