/*
 * Carries one TCP connection through a loop of reading a request, passing it to the HTTP handler
 * and writing the reply, until an error or a reply without keep-alive closes it. A WebSocket
 * upgrade leaves the loop: once its path and token pass, the stream and the connection slot move
 * to a SocketConnection. Each pending operation holds a shared pointer to the connection, so the
 * object lives as long as work is outstanding.
 */
#include "HttpConnection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/websocket.hpp>

#include "ServerLog.h"
#include "detail/Url.h"

namespace scmj::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

http::response<http::string_body> PlainReply(http::status status, unsigned version, const std::string& text) {
    http::response<http::string_body> response{status, version};
    response.set(http::field::server, "scmj-server");
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = text;
    response.prepare_payload();
    return response;
}

// A parse failure of a request that arrived (not a connection that closed or timed out).
bool IsMalformedRequest(const beast::error_code& ec) {
    // The parser's errors share one category, so socket errors and timeouts fail this test. The
    // two exclusions are peers that closed between requests or midway through one.
    return ec.category() == http::make_error_code(http::error::bad_method).category() && ec != http::error::end_of_stream &&
           ec != http::error::partial_message;
}

// HEAD is answered as GET is, with the same headers and no body.
void StripBodyForHead(http::verb method, http::response<http::string_body>& response) {
    if (method != http::verb::head) return;
    // The size is taken before the clear: a 120-byte body still announces Content-Length 120, with
    // nothing after the headers.
    const std::size_t length = response.body().size();
    response.body().clear();
    response.content_length(length);
}

}  // namespace

HttpConnection::HttpConnection(net::ip::tcp::socket&& socket, net::io_context& loop,
                               std::unique_ptr<ConnectionLimits::Slot> slot, HttpHandler& http, SocketHandler& sockets,
                               const ServerConfig& config)
    : _stream(std::move(socket)), _loop(loop), _slot(std::move(slot)), _http(http), _sockets(sockets), _config(config) {}

void HttpConnection::Start() {
    // The first read starts on the stream's executor, whichever thread calls this. The object must
    // already be owned by a shared_ptr.
    net::dispatch(_stream.get_executor(), [self = shared_from_this()] { self->Read(); });
}

void HttpConnection::Read() {
    // A parser handles a single message, so each request gets a new one. The buffer stays, as it
    // may already hold the start of the next request.
    _parser.emplace();
    _parser->header_limit(16 * 1024);
    _parser->body_limit(_config.bodyLimit);
    // One deadline covers the whole request, so a client trickling bytes cannot hold the connection.
    _stream.expires_after(_config.httpReadTimeout);
    http::async_read(_stream, _buffer, *_parser,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

void HttpConnection::OnRead(beast::error_code ec) {
    // Must precede the malformed check, which would also match these two errors. The rest of the
    // request is still unread, so the connection cannot be reused.
    if (ec == http::error::body_limit || ec == http::error::header_limit) {
        auto response = PlainReply(http::status::payload_too_large, 11, "request too large");
        response.keep_alive(false);
        return Reply(std::move(response));
    }
    if (IsMalformedRequest(ec)) {
        auto response = PlainReply(http::status::bad_request, 11, "malformed request");
        response.keep_alive(false);
        return Reply(std::move(response));
    }
    if (ec) return Close();
    auto& request = _parser->get();
    if (beast::websocket::is_upgrade(request)) return Upgrade();
    auto response = _http.Handle(request, _slot->Peer());
    // Reply reads this flag to choose between the next request and closing.
    response.keep_alive(request.keep_alive());
    StripBodyForHead(request.method(), response);
    Reply(std::move(response));
}

void HttpConnection::Upgrade() {
    auto request = _parser->release();
    auto target = detail::ParseTarget(std::string_view(request.target().data(), request.target().size()));
    if (!target) {
        auto response = PlainReply(http::status::bad_request, request.version(), "malformed request target");
        response.keep_alive(false);
        return Reply(std::move(response));
    }
    // Points into target, which must outlive its use.
    const std::string* token = detail::Find(target->query, "token");
    if (target->path != "/ws/v1") {
        auto response = PlainReply(http::status::not_found, request.version(), "not found");
        response.keep_alive(false);
        return Reply(std::move(response));
    }
    std::optional<int64_t> account = token ? _http.AuthenticateSocket(*token) : std::nullopt;
    if (!account) {
        auto response = PlainReply(http::status::unauthorized, request.version(), "invalid token");
        response.keep_alive(false);
        return Reply(std::move(response));
    }
    // The request's deadline would otherwise still run and cut off the long-lived socket.
    _stream.expires_never();
    // From here the stream and slot are moved out, so neither Read nor Reply may follow.
    auto socket = std::make_shared<SocketConnection>(std::move(_stream), _loop, std::move(_slot), *account, _sockets, _config);
    socket->Start(std::move(request));
}

void HttpConnection::Reply(http::response<http::string_body> response) {
    // The write refers to the response until it completes, so the handler shares ownership of it.
    auto shared = std::make_shared<http::response<http::string_body>>(std::move(response));
    _stream.expires_after(_config.httpReadTimeout);
    http::async_write(_stream, *shared, [self = shared_from_this(), shared](beast::error_code ec, std::size_t) {
        if (ec) return self->Close();
        if (!shared->keep_alive()) return self->Close();
        self->Read();
    });
}

void HttpConnection::Close() {
    beast::error_code ignored;
    _stream.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    _stream.close();
}

}  // namespace scmj::server
