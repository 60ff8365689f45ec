#pragma once
// A loopback server for the network tests that plays whatever the test scripts: HTTP answers
// (late, missing, with any status and body) and a WebSocket peer (pushes, raw bytes, closes, a
// handshake that never completes). HTTP and the socket share one port, as on the game server.
// Handlers run on the server's own thread.
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace scmj::testing {

class ScriptedServer {
public:
    struct HttpExchange {
        std::string method;
        std::string target;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    struct HttpReply {
        HttpReply() = default;
        HttpReply(int replyStatus, std::string replyBody) : status(replyStatus), body(std::move(replyBody)) {}
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
        bool answer = true;    // false: the connection stays silent
        bool chunked = false;  // send the body in chunked encoding (no length known up front)
        std::optional<std::string> location;
    };

    // One accepted WebSocket connection.
    class Peer {
    public:
        virtual ~Peer() = default;
        virtual void Send(std::vector<std::uint8_t> message) = 0;
        // Bytes written straight to the TCP stream, outside any frame.
        virtual void SendRaw(std::vector<std::uint8_t> bytes) = 0;
        virtual void Close() = 0;
        // Drops the TCP connection without a closing handshake.
        virtual void Drop() = 0;
        virtual std::string Target() const = 0;
    };

    ScriptedServer();
    ~ScriptedServer();

    std::function<HttpReply(const HttpExchange&)> onHttp;
    std::function<void(const std::shared_ptr<Peer>&)> onSocketOpen;
    std::function<void(const std::shared_ptr<Peer>&, std::vector<std::uint8_t>)> onSocketMessage;
    bool answerUpgrade = true;     // false: the upgrade request is never answered
    bool readAfterUpgrade = true;  // false: nothing is read, so pings stay unanswered

    // Listens on 127.0.0.1: an ephemeral port the first time, the same port after a Stop.
    void Start();
    // Closes the listener and drops every connection, as a killed process would.
    void Stop();
    std::uint16_t Port() const { return _port; }
    std::string HttpBase() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string SocketBase() const { return "ws://127.0.0.1:" + std::to_string(_port); }

    std::vector<HttpExchange> Requests() const;
    std::vector<std::string> SocketTargets() const;
    int SocketsAccepted() const;

    struct State;

private:
    std::shared_ptr<State> _state;
    std::uint16_t _port = 0;
};

}  // namespace scmj::testing
