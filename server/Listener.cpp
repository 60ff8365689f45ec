#include "Listener.h"

#include <boost/asio/strand.hpp>

#include "ServerLog.h"

namespace scmj::server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

Listener::Listener(net::io_context& io, const std::string& host, uint16_t port, HttpHandler& http,
                   SocketHandler& sockets, const ServerConfig& config)
    : _io(io), _acceptor(net::make_strand(io)), _http(http), _sockets(sockets), _config(config) {
    tcp::endpoint endpoint(net::ip::make_address(host), port);
    _acceptor.open(endpoint.protocol());
    _acceptor.set_option(net::socket_base::reuse_address(true));
    _acceptor.bind(endpoint);
    _acceptor.listen(net::socket_base::max_listen_connections);
    _port = _acceptor.local_endpoint().port();
}

void Listener::Start() { Accept(); }

void Listener::Stop() {
    net::post(_acceptor.get_executor(), [self = shared_from_this()] {
        boost::system::error_code ignored;
        self->_acceptor.close(ignored);
    });
}

void Listener::Accept() {
    _acceptor.async_accept(net::make_strand(_io), [self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !self->_acceptor.is_open()) return;
        if (!ec) {
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpConnection>(std::move(socket), self->_http, self->_sockets, self->_config)->Start();
        } else {
            Logger().warn("accept failed: {}", ec.message());
        }
        self->Accept();
    });
}

}  // namespace scmj::server
