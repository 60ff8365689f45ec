#pragma once
// One game socket: a WebSocket of binary frames for one logged-in account. Reads and writes run on
// the connection's own strand; Send and Close may be called from any thread. Outbound frames wait
// in one bounded queue: a client that stops reading is dropped instead of growing it.
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "ServerConfig.h"

namespace scmj::server {

class SocketConnection;
using Frame = std::shared_ptr<const std::vector<uint8_t>>;

// What the game side does with a socket's life; called on the connection's strand.
class SocketHandler {
public:
    virtual ~SocketHandler() = default;
    virtual void OnSocketOpen(const std::shared_ptr<SocketConnection>& connection) = 0;
    virtual void OnSocketFrame(const std::shared_ptr<SocketConnection>& connection, std::vector<uint8_t> frame) = 0;
    virtual void OnSocketClose(const std::shared_ptr<SocketConnection>& connection) = 0;
};

class SocketConnection : public std::enable_shared_from_this<SocketConnection> {
public:
    SocketConnection(boost::beast::tcp_stream&& stream, int64_t account, SocketHandler& handler, const ServerConfig& config);

    // Completes the upgrade of `request` and starts reading.
    void Start(boost::beast::http::request<boost::beast::http::string_body> request);
    void Send(Frame frame);
    // A normal close after the queued frames.
    void Close();

    int64_t Account() const { return _account; }
    uint64_t Id() const { return _id; }
    bool IsOpen() const { return _open.load(); }

private:
    void Read();
    void Write();
    void Drop();
    void Finish();

    boost::beast::websocket::stream<boost::beast::tcp_stream> _socket;
    boost::beast::flat_buffer _readBuffer;
    std::deque<Frame> _outbound;
    int64_t _account;
    uint64_t _id;
    SocketHandler& _handler;
    const ServerConfig& _config;
    std::atomic<bool> _open{false};
    bool _closing = false;
    bool _finished = false;
};

}  // namespace scmj::server
