#pragma once
// One game socket: a WebSocket of binary frames for one logged-in account. Reads and writes run on
// the connection's own strand; Send and Close may be called from any thread. Outbound frames wait
// in one bounded queue: a client that stops reading is dropped instead of growing it.
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "ConnectionLimits.h"
#include "ServerConfig.h"

namespace scmj::server {

class SocketConnection;
using Frame = std::shared_ptr<const std::vector<uint8_t>>;

// What the game side does with a socket's life; called on the connection's strand. The open
// comes as the upgrade starts, before the peer can see the socket open, and a close follows it
// also when the upgrade fails.
class SocketHandler {
public:
    virtual ~SocketHandler() = default;
    virtual void OnSocketOpen(const std::shared_ptr<SocketConnection>& connection) = 0;
    virtual void OnSocketFrame(const std::shared_ptr<SocketConnection>& connection, std::vector<uint8_t> frame) = 0;
    virtual void OnSocketClose(const std::shared_ptr<SocketConnection>& connection) = 0;
};

class SocketConnection : public std::enable_shared_from_this<SocketConnection> {
public:
    // `loop` runs the socket; `slot` is its place under the connection limits.
    SocketConnection(boost::beast::tcp_stream&& stream, boost::asio::io_context& loop,
                     std::unique_ptr<ConnectionLimits::Slot> slot, int64_t account, SocketHandler& handler,
                     const ServerConfig& config);

    // Completes the upgrade of `request` and starts reading.
    void Start(boost::beast::http::request<boost::beast::http::string_body> request);
    void Send(Frame frame);
    // A close after the queued frames: a normal one, or with `reason` (the client reconnects after
    // any close and asks the hall what it still plays).
    void Close(boost::beast::websocket::close_reason reason = boost::beast::websocket::close_code::normal);

    int64_t Account() const { return _account; }
    uint64_t Id() const { return _id; }
    // The event loop of the socket, where a game of this player best runs.
    boost::asio::io_context& Loop() const { return _loop; }
    bool IsOpen() const { return _open.load(); }
    // Why the socket ended, for the log: empty for a normal close (either side's close frame, the
    // peer's end of stream, a server stop).
    std::string CloseReason() const;

private:
    // Reads the next frame once the socket's frame budget allows it.
    void ReadWhenAllowed();
    void Read();
    void Write();
    void Drop();
    void Finish(boost::beast::error_code ec = {});

    boost::beast::websocket::stream<boost::beast::tcp_stream> _socket;
    boost::asio::io_context& _loop;
    std::unique_ptr<ConnectionLimits::Slot> _slot;
    boost::beast::flat_buffer _readBuffer;
    // A token bucket of the frames the peer may still send at once; an empty one pauses reading.
    double _frameTokens = 0;
    std::chrono::steady_clock::time_point _tokensAt;
    boost::asio::steady_timer _readPause;
    std::deque<Frame> _outbound;
    int64_t _account;
    uint64_t _id;
    SocketHandler& _handler;
    const ServerConfig& _config;
    std::atomic<bool> _open{false};
    // Known to the handler (from the start of the upgrade until the end).
    bool _registered = false;
    bool _closing = false;
    boost::beast::websocket::close_reason _closeReason{boost::beast::websocket::close_code::normal};
    // Over the outbound limit: the drop is on its way.
    bool _dropping = false;
    bool _finished = false;
    // Set once by Finish, before the handler hears of the close.
    boost::beast::error_code _closeError;
};

}  // namespace scmj::server
