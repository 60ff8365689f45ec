#include "SocketConnection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include "ServerLog.h"

#include <utility>

namespace scmj::server {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {
std::atomic<uint64_t> NextConnectionId{1};
}

SocketConnection::SocketConnection(beast::tcp_stream&& stream, net::io_context& loop,
                                   std::unique_ptr<ConnectionLimits::Slot> slot, int64_t account, SocketHandler& handler,
                                   const ServerConfig& config)
    : _socket(std::move(stream)),
      _loop(loop),
      _slot(std::move(slot)),
      _frameTokens(config.socketFrameBurst),
      _tokensAt(std::chrono::steady_clock::now()),
      _readPause(_socket.get_executor()),
      _account(account),
      _id(NextConnectionId++),
      _handler(handler),
      _config(config) {}

void SocketConnection::Start(beast::http::request<beast::http::string_body> request) {
    // The WebSocket layer keeps its own deadlines; the TCP stream's would fight them.
    beast::get_lowest_layer(_socket).expires_never();
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = _config.upgradeTimeout;
    timeouts.idle_timeout = _config.socketIdleTimeout;
    timeouts.keep_alive_pings = true;
    _socket.set_option(timeouts);
    _socket.read_message_max(_config.frameLimit);
    _socket.binary(true);
    _socket.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(beast::http::field::server, "scmj-server"); }));
    // The game side knows the socket before the peer learns that it is open: what the peer does
    // once open (a resume over HTTP, whose answer comes on this socket) must find it. Frames sent
    // to it meanwhile wait for the upgrade's end.
    _registered = true;
    _handler.OnSocketOpen(shared_from_this());
    _socket.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
        if (ec) return self->Finish(ec);
        if (self->_finished) return;
        self->_open = true;
        if (!self->_outbound.empty()) self->Write();
        self->ReadWhenAllowed();
    });
}

void SocketConnection::Read() {
    _socket.async_read(_readBuffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->Finish(ec);
        auto data = self->_readBuffer.cdata();
        const auto* begin = static_cast<const uint8_t*>(data.data());
        std::vector<uint8_t> frame(begin, begin + data.size());
        self->_readBuffer.consume(self->_readBuffer.size());
        self->_handler.OnSocketFrame(self, std::move(frame));
        self->ReadWhenAllowed();
    });
}

void SocketConnection::ReadWhenAllowed() {
    auto now = std::chrono::steady_clock::now();
    const double rate = _config.socketFrameRate;
    _frameTokens = std::min<double>(_config.socketFrameBurst,
                                    _frameTokens + std::chrono::duration<double>(now - _tokensAt).count() * rate);
    _tokensAt = now;
    if (_frameTokens >= 1) {
        _frameTokens -= 1;
        return Read();
    }
    // A flood waits in the peer's own buffers instead of in the server's queues.
    _readPause.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>((1 - _frameTokens) / rate)));
    _readPause.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->_finished) return;
        self->ReadWhenAllowed();
    });
}

void SocketConnection::Send(Frame frame) {
    // With one thread per loop a frame sent from the socket's own loop (a game on the same loop) is
    // queued at once and one from elsewhere is handed over, so the frames of each sender keep their
    // order. A strand would run a dispatched frame ahead of those already waiting for it: there
    // every frame waits its turn. A caller may hold a lock, so nothing here calls the handler.
    auto queue = [self = shared_from_this(), frame = std::move(frame)]() mutable {
        if (self->_finished || self->_closing || self->_dropping) return;
        if (self->_outbound.size() >= self->_config.outboundQueueLimit) {
            Logger().warn("socket {} of account {} fell {} frames behind; dropping it", self->_id, self->_account,
                          self->_outbound.size());
            self->_closeError = net::error::no_buffer_space;
            self->_dropping = true;
            return net::post(self->_socket.get_executor(), [self] { self->Drop(); });
        }
        self->_outbound.push_back(std::move(frame));
        if (self->_outbound.size() == 1 && self->_open) self->Write();
    };
    if (_config.threadModel == ServerConfig::ThreadModel::Loops) return net::dispatch(_socket.get_executor(), std::move(queue));
    net::post(_socket.get_executor(), std::move(queue));
}

void SocketConnection::Write() {
    const Frame& frame = _outbound.front();
    _socket.async_write(net::buffer(*frame), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            if (!self->_finished) self->_closeError = ec;
            return self->Drop();
        }
        // A drop while this write was finishing has already emptied the queue.
        if (self->_finished) return;
        self->_outbound.pop_front();
        if (!self->_outbound.empty()) return self->Write();
        if (self->_closing && !self->_finished)
            self->_socket.async_close(self->_closeReason, [self](beast::error_code) { self->Finish(); });
    });
}

void SocketConnection::Close(websocket::close_reason reason) {
    net::post(_socket.get_executor(), [self = shared_from_this(), reason] {
        if (self->_closing || self->_finished) return;
        self->_closing = true;
        self->_closeReason = reason;
        if (!self->_open) return self->Drop();
        if (self->_outbound.empty())
            self->_socket.async_close(self->_closeReason, [self](beast::error_code) { self->Finish(); });
    });
}

void SocketConnection::Drop() {
    beast::error_code ignored;
    beast::get_lowest_layer(_socket).socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(_socket).socket().close(ignored);
    Finish();
}

void SocketConnection::Finish(beast::error_code ec) {
    if (_finished) return;
    _finished = true;
    if (!_closeError) _closeError = ec;
    _readPause.cancel();
    _outbound.clear();
    _open = false;
    if (std::exchange(_registered, false)) _handler.OnSocketClose(shared_from_this());
}

std::string SocketConnection::CloseReason() const {
    // The ends every socket comes to, as Beast's examples leave them unreported.
    if (!_closeError || _closeError == websocket::error::closed || _closeError == net::error::eof ||
        _closeError == net::error::operation_aborted)
        return {};
    return _closeError.message();
}

}  // namespace scmj::server
