/*
 * Binds one TCP port and turns each accepted socket into a running HttpConnection. The constructor
 * resolves, binds and listens; Start begins a cycle in which Accept waits for one socket and
 * OnAccepted deals with it and calls Accept again, at once or, after an error, when the backoff
 * timer fires. The acceptor and the timer share one strand, so their handlers and the close posted
 * by Stop do not overlap, and the refusal count needs no lock. Pending handlers hold a shared
 * pointer to the listener, so a shared_ptr must own it before Start or Stop is called.
 */
#include "Listener.h"

#include <boost/asio/strand.hpp>

#include "ServerLog.h"

namespace scmj::server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

tcp::endpoint Resolve(net::io_context& io, const std::string& host, uint16_t port) {
    boost::system::error_code ec;
    tcp::resolver resolver(io);
    auto results = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service | tcp::resolver::passive, ec);
    if (ec || results.empty()) throw std::runtime_error("cannot resolve host " + host + ": " + ec.message());
    // An IPv4 address first: the client's default address is 127.0.0.1.
    for (const auto& entry : results)
        if (entry.endpoint().address().is_v4()) return entry.endpoint();
    return results.begin()->endpoint();
}

}  // namespace

// The timer takes its executor from _acceptor, so _acceptor must stay declared before
// _backoffTimer in the class.
Listener::Listener(net::io_context& io, std::function<net::io_context&()> nextLoop, const std::string& host, uint16_t port,
                   HttpHandler& http, SocketHandler& sockets, const ServerConfig& config)
    : _io(io),
      _nextLoop(std::move(nextLoop)),
      _acceptor(net::make_strand(io)),
      _backoffTimer(_acceptor.get_executor()),
      _http(http),
      _sockets(sockets),
      _config(config),
      _limits(std::make_shared<ConnectionLimits>(config.maxConnections, config.maxConnectionsPerPeer)) {
    tcp::endpoint endpoint = Resolve(io, host, port);
    try {
        _acceptor.open(endpoint.protocol());
        _acceptor.set_option(net::socket_base::reuse_address(true));
        _acceptor.bind(endpoint);
        _acceptor.listen(net::socket_base::max_listen_connections);
    } catch (const boost::system::system_error& e) {
        throw std::runtime_error("cannot listen on " + endpoint.address().to_string() + ":" + std::to_string(port) + ": " +
                                 e.code().message());
    }
    // Read back from the socket because port 0 lets the system choose; _port then holds the chosen
    // number.
    _port = _acceptor.local_endpoint().port();
}

void Listener::Start() { Accept(); }

void Listener::Stop() {
    // Posted so that a Stop from another thread does not touch the acceptor while a handler uses
    // it. The close and the cancel end the pending accept or backoff wait, and neither handler
    // then starts another Accept.
    net::post(_acceptor.get_executor(), [self = shared_from_this()] {
        boost::system::error_code ignored;
        self->_acceptor.close(ignored);
        self->_backoffTimer.cancel();
    });
}

void Listener::Accept() {
    net::io_context& loop = _nextLoop();
    // A loop run by one thread needs no strand, and work handed to a connection from its own
    // loop then runs at once instead of waiting for the loop's next turn.
    const net::any_io_executor executor = _config.threadModel == ServerConfig::ThreadModel::Loops
                                              ? net::any_io_executor(loop.get_executor())
                                              : net::any_io_executor(net::make_strand(loop));
    _acceptor.async_accept(executor, [self = shared_from_this(), &loop](boost::system::error_code ec, tcp::socket socket) {
        self->OnAccepted(ec, std::move(socket), loop);
    });
}

void Listener::OnAccepted(boost::system::error_code ec, tcp::socket socket, net::io_context& loop) {
    // An accept that finished just before Stop closed the acceptor carries no error, so is_open is
    // checked as well; returning destroys the socket, which closes it.
    if (ec == net::error::operation_aborted || !_acceptor.is_open()) return;
    if (ec) {
        ++_acceptFailures;
        // One line per try; the waits double up to the longest.
        auto wait = _backoff.Next();
        Logger().warn("accept failed: {}; next try in {} ms", ec.message(), wait.count());
        _backoffTimer.expires_after(wait);
        _backoffTimer.async_wait([self = shared_from_this()](boost::system::error_code waited) {
            if (waited || !self->_acceptor.is_open()) return;
            self->Accept();
        });
        return;
    }
    _backoff.Reset();
    boost::system::error_code peerError;
    auto peer = socket.remote_endpoint(peerError);
    auto slot = peerError ? nullptr : _limits->TryOpen(peer.address());
    if (!slot) {
        // Logs refusals 1, 1001, 2001 and so on, so a flood of connections does not become a flood
        // of log lines.
        if (++_refused % 1000 == 1)
            Logger().warn("connection from {} refused: too many open connections ({} refused so far)",
                          peerError ? std::string("?") : peer.address().to_string(), _refused);
        boost::system::error_code ignored;
        socket.close(ignored);
    } else {
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<HttpConnection>(std::move(socket), loop, std::move(slot), _http, _sockets, _config)->Start();
    }
    Accept();
}

}  // namespace scmj::server
