/*
 * HttpRequest runs a single request to its end on the calling thread, while GameSocket keeps an
 * I/O thread running from Connect until it is destroyed. On the socket, sends are posted to that
 * thread and written one after another, and its read loop decodes each message, queues it and
 * wakes the waiting test. A wait searches the queue and removes the frame it returns, so frames
 * can be taken out of order. PayloadOf then turns a taken frame into its record.
 */
#pragma once
// Real clients for the server tests: HTTP over Beast, and a game socket (Beast WebSocket) whose
// frames are read on its own I/O thread and queued, so a test waits on them with a deadline.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "wire/Codec.h"
#include "wire/Records.h"

namespace scmj::server::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

// Status, body and content type are kept even when the body is no envelope. In that case message
// stays empty, Code gives -1 and Data throws.
struct HttpAnswer {
    unsigned status = 0;
    std::string body;
    std::string contentType;
    // The body decoded as an envelope, when it is one.
    std::optional<HttpMessage> message;

    template <typename T>
    T Data() const {
        if (!message || !message->data) throw std::runtime_error("answer without data");
        return wire::Decode<T>(*message->data);
    }
    int32_t Code() const { return message ? message->code : -1; }
};

// One request on a fresh connection; throws on network failure or after 5 s.
inline HttpAnswer HttpRequest(uint16_t port, http::verb method, const std::string& target, const std::string& form = "") {
    // The event loop is local and run on the calling thread, so the handlers may capture these
    // locals by reference: run returns only when no handler is left.
    net::io_context io;
    beast::tcp_stream stream(io);
    std::optional<HttpAnswer> result;
    beast::error_code failure;
    http::request<http::string_body> request{method, target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::accept, "application/msgpack");
    if (method == http::verb::post) {
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = form;
        // Sets the Content-Length from the body, so it must come after the body is assigned. An
        // empty form goes out with length 0.
        request.prepare_payload();
    }
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    // Set once and not renewed between steps, so connecting, writing and reading share the same 5
    // s.
    stream.expires_after(5s);
    stream.async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), [&](beast::error_code ec) {
        if (ec) return void(failure = ec);
        http::async_write(stream, request, [&](beast::error_code ec, std::size_t) {
            if (ec) return void(failure = ec);
            http::async_read(stream, buffer, response, [&](beast::error_code ec, std::size_t) {
                if (ec) return void(failure = ec);
                HttpAnswer answer;
                answer.status = response.result_int();
                answer.body = response.body();
                answer.contentType = std::string(response[http::field::content_type]);
                // A body that does not decode is a valid outcome here, not a network failure: the
                // answer is still returned, without message.
                try {
                    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(answer.body.data()), answer.body.size());
                    answer.message = wire::Decode<HttpMessage>(bytes);
                } catch (const std::exception&) {
                }
                result = std::move(answer);
            });
        });
    });
    io.run();
    // The result is set only at the end of the chain. A failure in connect, write or read starts
    // no further step, so run ends with the result empty and the error in failure.
    if (!result) throw std::runtime_error("HTTP request failed: " + failure.message());
    return *result;
}

inline HttpAnswer Get(uint16_t port, const std::string& target) { return HttpRequest(port, http::verb::get, target); }
inline HttpAnswer Post(uint16_t port, const std::string& target, const std::string& form = "") {
    return HttpRequest(port, http::verb::post, target, form);
}

// A logged-in account's token by the development login.
inline std::string MockToken(uint16_t port, const std::string& id) {
    auto answer = Get(port, "/api/v1/login/mock?id=" + id);
    if (answer.Code() != 0) throw std::runtime_error("mock login failed");
    return *answer.Data<TokenResp>().token;
}

// Connect comes first and succeeds at most once per object, since it starts the thread. The test
// thread and the I/O thread share the received frames and the closed state under _mutex; stream
// operations after Connect run on the I/O thread.
class GameSocket {
public:
    GameSocket() : _socket(_io) {}
    ~GameSocket() { Stop(); }

    // Connects and upgrades; the error of a refused upgrade, or success.
    beast::error_code Connect(uint16_t port, const std::string& token) {
        beast::error_code ec;
        beast::get_lowest_layer(_socket).expires_after(5s);
        beast::get_lowest_layer(_socket).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
        if (ec) return ec;
        beast::get_lowest_layer(_socket).socket().set_option(tcp::no_delay(true));
        _socket.handshake("127.0.0.1", "/ws/v1?token=" + token, ec);
        if (ec) return ec;
        // Lifts the 5 s deadline, which would otherwise end the open-ended asynchronous read while
        // a test is quiet.
        beast::get_lowest_layer(_socket).expires_never();
        _socket.binary(true);
        _socket.read_message_max(4 << 20);
        // The first read is started before the thread, because run returns at once when the loop
        // has no work.
        Read();
        _thread = std::thread([this] { _io.run(); });
        return {};
    }

    void SendRaw(std::vector<uint8_t> bytes) {
        net::post(_io, [this, bytes = std::move(bytes)]() mutable {
            _outbound.push_back(std::move(bytes));
            // A frame stays at the front until its write completes, so size 1 means that no write
            // is under way. With A being written, adding B makes the size 2 and only queues it;
            // A's completion then starts B. The stream allows one asynchronous write at a time.
            if (_outbound.size() == 1) Write();
        });
    }

    template <typename T>
    std::string Send(Message::Type type, const T& payload) {
        // Sequence numbers start at "1" and identify the answer for Await. The counter has no
        // lock, so one thread at a time may send.
        std::string seq = std::to_string(++_seq);
        SendRaw(wire::EncodeFrame(seq, type, payload));
        return seq;
    }

    // The next frame whose seq is `seq`; frames before it stay queued for later waits.
    Message Await(const std::string& seq, std::chrono::milliseconds timeout = 30s) {
        return Take([&](const Message& m) { return m.seq == seq; }, timeout, "answer to " + seq);
    }
    Message AwaitType(Message::Type type, std::chrono::milliseconds timeout = 30s) {
        return Take([&](const Message& m) { return m.msgType == type; }, timeout, ToString(type));
    }
    // The next frame, whatever it is.
    Message Next(std::chrono::milliseconds timeout = 30s) {
        return Take([](const Message&) { return true; }, timeout, "frame");
    }

    // Every frame received so far, in order, without waiting.
    std::vector<Message> Received() {
        std::lock_guard lock(_mutex);
        return std::vector<Message>(_frames.begin(), _frames.end());
    }
    bool Closed() {
        std::lock_guard lock(_mutex);
        return _closed;
    }
    // Waits until the server closes the socket; the close code it sent.
    std::optional<uint16_t> AwaitClose(std::chrono::milliseconds timeout = 30s) {
        std::unique_lock lock(_mutex);
        // Any failed read ends this wait, including one caused by Drop. An empty result means the
        // timeout passed with the socket still open.
        if (!_changed.wait_for(lock, timeout, [&] { return _closed; })) return std::nullopt;
        return _closeCode;
    }

    void Close() {
        net::post(_io, [this] {
            // Only the read handler sets _closed, on this same thread, so no lock is needed to
            // look at it here.
            if (_closed) return;
            _socket.async_close(websocket::close_code::normal, [](beast::error_code) {});
        });
    }
    // Drops the connection without a close handshake.
    void Drop() {
        net::post(_io, [this] {
            beast::error_code ignored;
            // Closing the TCP socket makes the pending read fail, which marks the socket closed
            // and wakes the waiters.
            beast::get_lowest_layer(_socket).socket().close(ignored);
        });
    }

private:
    template <typename Predicate>
    Message Take(Predicate predicate, std::chrono::milliseconds timeout, const std::string& what) {
        std::unique_lock lock(_mutex);
        // Fixed once, so frames that do not match wake the loop without extending the wait.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            for (auto it = _frames.begin(); it != _frames.end(); ++it) {
                if (predicate(*it)) {
                    Message found = std::move(*it);
                    _frames.erase(it);
                    return found;
                }
            }
            // Checked after the search, so frames that arrived before the close can still be
            // taken.
            if (_closed) throw std::runtime_error("socket closed while waiting for " + what);
            if (_changed.wait_until(lock, deadline) == std::cv_status::timeout)
                throw std::runtime_error("no " + what + " in time");
        }
    }

    void Read() {
        _socket.async_read(_buffer, [this](beast::error_code ec, std::size_t) {
            if (ec) {
                std::lock_guard lock(_mutex);
                _closed = true;
                _closeCode = _socket.reason().code;
                _changed.notify_all();
                return;
            }
            auto data = _buffer.cdata();
            // Copied out before the buffer is consumed; without consuming it, the next message
            // would be appended to this one.
            std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data.data()), static_cast<const uint8_t*>(data.data()) + data.size());
            _buffer.consume(_buffer.size());
            Message message = wire::UnwrapFrame(bytes).message;
            {
                std::lock_guard lock(_mutex);
                _frames.push_back(std::move(message));
                _changed.notify_all();
            }
            Read();
        });
    }

    void Write() {
        _socket.async_write(net::buffer(_outbound.front()), [this](beast::error_code ec, std::size_t) {
            if (ec) return;
            _outbound.pop_front();
            if (!_outbound.empty()) Write();
        });
    }

    void Stop() {
        // No thread means Connect never succeeded, so there is nothing to stop.
        if (!_thread.joinable()) return;
        net::post(_io, [this] {
            beast::error_code ignored;
            beast::get_lowest_layer(_socket).socket().close(ignored);
        });
        _io.stop();
        // The handlers use this object's members, so the thread must end before they are
        // destroyed.
        _thread.join();
    }

    // Declared before the stream, which is built on it and so is destroyed first.
    net::io_context _io;
    websocket::stream<beast::tcp_stream> _socket;
    beast::flat_buffer _buffer;
    // Touched only on the I/O thread, hence without the mutex. The front element is the buffer of
    // the write under way and must stay in place until it completes.
    std::deque<std::vector<uint8_t>> _outbound;
    std::thread _thread;
    int _seq = 0;

    // Guards _frames, _closed and _closeCode; _changed is notified whenever a frame is added or
    // the socket closes.
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Message> _frames;
    bool _closed = false;
    uint16_t _closeCode = 0;
};

// An ERROR frame throws with the server's message instead of being decoded as T, so a test that
// expected another answer sees the reason. The frame must carry a payload.
template <typename T>
T PayloadOf(const Message& message) {
    if (message.msgType == Message::Type::ERROR)
        throw std::runtime_error("ERROR frame: " + wire::Decode<Error>(*message.Payload).msg.value_or(""));
    return wire::Decode<T>(*message.Payload);
}

}  // namespace scmj::server::testing
