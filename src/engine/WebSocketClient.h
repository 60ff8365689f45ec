#pragma once
// A WebSocket client (ws and wss) whose network work runs on its own I/O thread. Received
// messages and the open, error and close events are queued and handed to the main thread through
// the given post function, in arrival order; every handler runs on the main thread. A failed
// open is reported as an error followed by a close, and one client can be opened again after a
// close. Owned by one main-thread object (the game connection).
#include "engine/PostToMain.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class WebSocketState { Connecting, Open, Closing, Closed };

struct WebSocketOptions {
    // Larger messages are refused: the socket closes with 1009 after an error event.
    std::size_t readMessageMax = 1024 * 1024;
    // Name resolution, TCP connect and TLS handshake, each.
    std::chrono::milliseconds connectTimeout{10000};
    // The upgrade request and the closing handshake.
    std::chrono::milliseconds handshakeTimeout{10000};
    // A ping goes out after half of it without traffic; no answer by the end closes the socket.
    std::chrono::milliseconds idleTimeout{30000};
    // Reading pauses while this many received bytes wait for the main thread, so a fast
    // sender cannot make memory grow without bound.
    std::size_t receiveQueueLimit = 8 * 1024 * 1024;
    // A PEM file of trusted certificates used instead of the system's (test servers).
    std::string caFile;
};

class WebSocketClient {
public:
    WebSocketClient(std::string url, PostToMain post, WebSocketOptions options = {});
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    std::function<void()> OnOpen;
    std::function<void(const std::string& error)> OnError;
    std::function<void(int closeCode)> OnClose;
    std::function<void(std::vector<std::uint8_t> message)> OnMessage;

    // Starts opening a closed socket; `done` runs after the open event, or after the close event
    // of a failed attempt. Does nothing but call `done` when the socket is not closed.
    void Connect(std::function<void()> done = {});
    // Closes with the normal close code; `done` runs after the close event.
    void Close(std::function<void()> done = {});
    // Sends one binary message when the socket is open; `done` tells whether it went out.
    void Send(std::vector<std::uint8_t> message, std::function<void(bool sent)> done = {});

    // The state as seen on the main thread: it changes when an event is handed over.
    WebSocketState State() const;
    const std::string& Url() const;
    // When the message that OnMessage is handling (or handled last) was read off the socket, on
    // the I/O thread: a round trip measured with it leaves out the wait for the main thread.
    std::chrono::steady_clock::time_point ReceivedAt() const;

private:
    struct Core;
    std::shared_ptr<Core> _core;
};

}  // namespace engine
