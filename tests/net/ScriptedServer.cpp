/*
 * Runs HTTP and WebSocket connections on one loopback port, driven by a single io_context thread.
 * Each accepted socket starts as an HttpConnection, which records the request and either answers
 * it as onHttp says or hands the socket to a SocketPeer when it is an upgrade. Tests steer a peer
 * through a PeerHandle, whose calls are posted to the server thread. What the server has seen is
 * kept in State under a mutex, so the test thread can read it at any time. The callbacks and flags
 * are read on the server thread without that mutex, so set them before traffic that depends on
 * them arrives.
 */
#include "ScriptedServer.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <stdexcept>

namespace scmj::testing {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

}  // namespace

// Shared by the server object and its thread. The owner pointer stays valid for the handlers
// because the server's destructor stops and joins the thread first.
struct ScriptedServer::State {
    ScriptedServer* owner = nullptr;
    // Set only while the server runs; Start and Stop test it to make repeated calls harmless.
    std::unique_ptr<asio::io_context> io;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::thread thread;
    // Guards requests, targets, socketsAccepted and held. It is not recursive, so it is never held
    // while a test callback runs.
    mutable std::mutex mutex;
    std::vector<HttpExchange> requests;
    std::vector<std::string> targets;
    int socketsAccepted = 0;
    // The void pointer lets HttpConnection and SocketPeer share one list, and each is still
    // destroyed as its own type.
    std::vector<std::shared_ptr<void>> held;  // connections kept until Stop
};

namespace {

class SocketPeer;

// What the tests hold: it may outlive the server's stop, the connection may not.
class PeerHandle : public ScriptedServer::Peer {
public:
    explicit PeerHandle(std::weak_ptr<SocketPeer> peer, std::string target)
        : _peer(std::move(peer)), _target(std::move(target)) {}
    void Send(std::vector<std::uint8_t> message) override;
    void SendRaw(std::vector<std::uint8_t> bytes) override;
    void Close() override;
    void Drop() override;
    std::string Target() const override { return _target; }

private:
    // Weak, so a handle kept by a test does not keep the connection alive; once the peer is gone,
    // calls through it do nothing.
    std::weak_ptr<SocketPeer> _peer;
    std::string _target;
};

// The public calls may come from another thread, so they post their work to the stream's executor,
// and _ws and _writes are touched only on the server thread. Each pending handler holds a shared
// pointer to the peer.
class SocketPeer : public ScriptedServer::Peer, public std::enable_shared_from_this<SocketPeer> {
public:
    SocketPeer(tcp::socket socket, ScriptedServer::State& state, std::string target)
        : _ws(std::move(socket)), _state(state), _target(std::move(target)) {}

    void Accept(http::request<http::string_body> request) {
        // Allows messages of up to 64 MiB, above Beast's default limit.
        _ws.read_message_max(64 * 1024 * 1024);
        _ws.binary(true);
        _ws.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            {
                std::lock_guard lock(self->_state.mutex);
                ++self->_state.socketsAccepted;
            }
            // Made before onSocketOpen runs, since that callback and the later message callbacks
            // receive it.
            self->_handle = std::make_shared<PeerHandle>(self, self->_target);
            if (self->_state.owner->onSocketOpen) self->_state.owner->onSocketOpen(self->_handle);
            // Beast handles pings and close frames only during a read, so skipping this leaves
            // them unanswered.
            if (self->_state.owner->readAfterUpgrade) self->Read();
        });
    }

    void Send(std::vector<std::uint8_t> message) override {
        asio::post(_ws.get_executor(), [self = shared_from_this(), message = std::move(message)]() mutable {
            self->_writes.push_back({std::move(message), false});
            // Only one write may run at a time. With three quick sends the queue sizes are 1, 2
            // and 3: the first starts writing, and the completion handler takes up the other two
            // in order.
            if (self->_writes.size() == 1) self->WriteNext();
        });
    }

    void SendRaw(std::vector<std::uint8_t> bytes) override {
        asio::post(_ws.get_executor(), [self = shared_from_this(), bytes = std::move(bytes)]() mutable {
            // Raw bytes use the same queue as messages, so they cannot land in the middle of a
            // queued message being written.
            self->_writes.push_back({std::move(bytes), true});
            if (self->_writes.size() == 1) self->WriteNext();
        });
    }

    void Close() override {
        asio::post(_ws.get_executor(), [self = shared_from_this()] {
            self->_ws.async_close(websocket::close_code::normal, [self](beast::error_code) {});
        });
    }

    void Drop() override {
        asio::post(_ws.get_executor(), [self = shared_from_this()] {
            // With an error code the calls do not throw if the client has already gone; an
            // exception here would escape the server thread and end the process.
            beast::error_code ignored;
            self->_ws.next_layer().socket().shutdown(tcp::socket::shutdown_both, ignored);
            self->_ws.next_layer().socket().close(ignored);
        });
    }

    std::string Target() const override { return _target; }

private:
    void Read() {
        _ws.async_read(_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            const auto data = self->_buffer.cdata();
            const auto* begin = static_cast<const std::uint8_t*>(data.data());
            // The message is copied out before the buffer is emptied. Without the consume, the
            // next message would be appended to this one.
            std::vector<std::uint8_t> message(begin, begin + data.size());
            self->_buffer.consume(self->_buffer.size());
            if (self->_state.owner->onSocketMessage) self->_state.owner->onSocketMessage(self->_handle, std::move(message));
            self->Read();
        });
    }

    void WriteNext() {
        // Adding to the back of a deque leaves references to its elements valid, so these bytes
        // stay in place while more sends are queued. The entry is popped only after its write
        // succeeds.
        auto& [bytes, raw] = _writes.front();
        auto handler = [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->_writes.pop_front();
            if (!self->_writes.empty()) self->WriteNext();
        };
        if (raw)
            asio::async_write(_ws.next_layer().socket(), asio::buffer(bytes), handler);
        else
            _ws.async_write(asio::buffer(bytes), handler);
    }

    websocket::stream<beast::tcp_stream> _ws;
    ScriptedServer::State& _state;
    std::string _target;
    beast::flat_buffer _buffer;
    std::deque<std::pair<std::vector<std::uint8_t>, bool>> _writes;
    std::shared_ptr<PeerHandle> _handle;
};

void PeerHandle::Send(std::vector<std::uint8_t> message) {
    if (auto peer = _peer.lock()) peer->Send(std::move(message));
}
void PeerHandle::SendRaw(std::vector<std::uint8_t> bytes) {
    if (auto peer = _peer.lock()) peer->SendRaw(std::move(bytes));
}
void PeerHandle::Close() {
    if (auto peer = _peer.lock()) peer->Close();
}
void PeerHandle::Drop() {
    if (auto peer = _peer.lock()) peer->Drop();
}

// One TCP connection that cycles through Read, OnRequest and Answer for as long as the client
// keeps it open. Its pending handler is what keeps it alive, so a path that starts no new
// operation must call Hold or let the connection close.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(tcp::socket socket, ScriptedServer::State& state)
        : _stream(std::move(socket)), _timer(_stream.get_executor()), _state(state) {}

    void Read() {
        // Clears the previous request on a reused connection. The buffer is kept, as it may
        // already hold the start of the next one.
        _request = {};
        http::async_read(_stream, _buffer, _request, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->OnRequest();
        });
    }

private:
    void OnRequest() {
        if (websocket::is_upgrade(_request)) {
            std::string target(_request.target());
            {
                std::lock_guard lock(_state.mutex);
                // Recorded before the choice to answer, so an upgrade left hanging shows up in
                // SocketTargets but not in SocketsAccepted.
                _state.targets.push_back(target);
            }
            if (!_state.owner->answerUpgrade) return Hold();
            auto peer = std::make_shared<SocketPeer>(_stream.release_socket(), _state, target);
            {
                std::lock_guard lock(_state.mutex);
                // Nothing else owns the peer when it is not reading, because the handle is only a
                // weak reference.
                _state.held.push_back(peer);
            }
            peer->Accept(std::move(_request));
            return;
        }
        ScriptedServer::HttpExchange exchange;
        exchange.method = std::string(_request.method_string());
        exchange.target = std::string(_request.target());
        for (const auto& field : _request) {
            std::string name(field.name_string());
            // The cast matters because tolower is undefined for negative char values.
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            exchange.headers[name] = std::string(field.value());
        }
        exchange.body = _request.body();
        {
            std::lock_guard lock(_state.mutex);
            _state.requests.push_back(exchange);
        }
        ScriptedServer::HttpReply reply;
        // Without a handler the default reply stands: status 200, empty body, no delay.
        if (_state.owner->onHttp) reply = _state.owner->onHttp(exchange);
        if (!reply.answer) return Hold();
        _timer.expires_after(reply.delay);
        // A timer instead of a sleep leaves the single thread free to serve other connections
        // during the delay.
        _timer.async_wait([self = shared_from_this(), reply](beast::error_code ec) {
            if (ec) return;
            self->Answer(reply);
        });
    }

    void Answer(const ScriptedServer::HttpReply& reply) {
        // The write refers to the response until it finishes, so the handler shares ownership of
        // it.
        auto response = std::make_shared<http::response<http::string_body>>();
        // The numeric form also accepts status codes that Beast has no name for.
        response->result(static_cast<unsigned>(reply.status));
        response->version(11);
        response->set(http::field::content_type, "application/msgpack");
        if (reply.location) response->set(http::field::location, *reply.location);
        response->body() = reply.body;
        if (reply.chunked)
            response->chunked(true);
        else
            response->prepare_payload();
        http::async_write(_stream, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->Read();
        });
    }

    // Keeps the connection open and silent until the server stops.
    void Hold() {
        std::lock_guard lock(_state.mutex);
        _state.held.push_back(shared_from_this());
    }

    beast::tcp_stream _stream;
    asio::steady_timer _timer;
    ScriptedServer::State& _state;
    beast::flat_buffer _buffer;
    http::request<http::string_body> _request;
};

// Accepts one connection and then queues the next accept; an error ends the chain.
void AcceptNext(ScriptedServer::State& state) {
    state.acceptor->async_accept([&state](beast::error_code ec, tcp::socket socket) {
        if (ec) return;
        socket.set_option(tcp::no_delay(true), ec);
        std::make_shared<HttpConnection>(std::move(socket), state)->Read();
        AcceptNext(state);
    });
}

}  // namespace

ScriptedServer::ScriptedServer() : _state(std::make_shared<State>()) { _state->owner = this; }

ScriptedServer::~ScriptedServer() { Stop(); }

void ScriptedServer::Start() {
    if (_state->io) return;
    _state->io = std::make_unique<asio::io_context>();
    _state->acceptor = std::make_unique<tcp::acceptor>(*_state->io);
    // The port is 0 on the first start, so the system picks one. It is read back below, and a
    // restart binds the same number, which lets a client reconnect to an unchanged URL.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), _port);
    _state->acceptor->open(endpoint.protocol());
    // Lets a restart bind the port again while old connections still linger in TIME_WAIT.
    _state->acceptor->set_option(asio::socket_base::reuse_address(true));
    _state->acceptor->bind(endpoint);
    _state->acceptor->listen();
    _port = _state->acceptor->local_endpoint().port();
    // Must come before the thread starts, as run returns at once when there is no work.
    AcceptNext(*_state);
    _state->thread = std::thread([state = _state] { state->io->run(); });
}

void ScriptedServer::Stop() {
    if (!_state->io) return;
    _state->io->stop();
    // After the join no handler can be running, so the connections and the context can be torn
    // down from this thread.
    _state->thread.join();
    {
        std::lock_guard lock(_state->mutex);
        _state->held.clear();
    }
    // Destroying the context destroys every pending operation, closing each socket with it.
    _state->acceptor.reset();
    _state->io.reset();
}

std::vector<ScriptedServer::HttpExchange> ScriptedServer::Requests() const {
    std::lock_guard lock(_state->mutex);
    return _state->requests;
}

std::vector<std::string> ScriptedServer::SocketTargets() const {
    std::lock_guard lock(_state->mutex);
    return _state->targets;
}

int ScriptedServer::SocketsAccepted() const {
    std::lock_guard lock(_state->mutex);
    return _state->socketsAccepted;
}

}  // namespace scmj::testing
