#pragma once
// The client's single channel to the game server: one WebSocket of MessagePack `Message` frames.
// It matches responses to requests by sequence string (a late or missing one ends as 50000),
// routes pushes to the handler chains registered per type, and keeps itself alive: it gets a
// session token, opens the socket with it and reopens it 1.5 s after every close, until Quit.
// One per process (`Instance`), living in the process scope; main thread only.
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Scope.h"
#include "engine/Task.h"
#include "engine/WebSocketClient.h"
#include "wire/Codec.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace scmj {

class Connection {
public:
    // The untyped handler: a result code and, for code 0, the payload bytes.
    using MessageResp = std::function<void(int32_t code, std::optional<std::vector<uint8_t>> payload)>;
    template <typename T>
    using Callback = std::function<void(int32_t code, std::optional<T> record)>;

    // The code of an ERROR answer that carries no Error record, or one with code 0: the request
    // still ends, and not as a success.
    static constexpr int32_t ERROR_WITHOUT_CODE = 50001;

    static Connection* Instance;
    // The game server's socket base URL (a setting: command line or configuration file).
    static std::string TEST_BASE_URL;
    // A development host; not used.
    static std::string LOCAL_BASE_URL;
    static std::string BaseUrl();
    // Limits of the socket under the connection (tests shorten them).
    static engine::WebSocketOptions socketOptions;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Starts connecting; a second live Connection does nothing.
    void Start();
    void StartConnect();
    engine::Task<void> Connect();
    engine::Task<void> OnDisconnected();
    bool IsOpen() const;
    engine::Task<void> Send(std::vector<uint8_t> bytes);
    std::string NextSeq();

    template <typename TReq, typename TResp>
    engine::Task<void> Send(Message::Type type, const TReq& request, Callback<TResp> callback, float timeout);
    template <typename TReq>
    engine::Task<void> Send(Message::Type type, const TReq& request, float timeout);

    void SetTimeOut(const std::string& sequence, MessageResp callback, float timeout);
    template <typename T>
    void RegistNotify(Message::Type type, Callback<T> callback);
    void RemoveNotify(Message::Type type);
    void OnMessage(std::span<const uint8_t> bytes);

    // Closes the socket for good: no reconnection follows.
    engine::Task<void> Quit();

    // Whether this object is the live connection (a second one stays idle).
    bool IsLive() const { return Instance == this; }
    // A number no other Connection of this process has had: what a component keeps to tell
    // later whether `Instance` is still the connection it registered with, instead of a
    // pointer that would dangle once that connection is gone.
    uint64_t Serial() const { return _serial; }
    // `Instance` when it is the connection of that serial, else null.
    static Connection* Find(std::optional<uint64_t> serial) {
        return serial && Instance != nullptr && Instance->_serial == *serial ? Instance : nullptr;
    }

    // Raised each time the socket opens (again after a reconnection).
    engine::Event<> onOpen;
    // The socket URL with the token masked.
    const std::string& LoggableUrl() const { return _loggableUrl; }
    // Why the last session token fetch failed ("code N: message"); empty once one succeeded.
    const std::string& TokenFailure() const { return _tokenFailure; }

    int32_t seq = 0;
    // Requests the server did not answer in time (their callbacks got 50000), for the checks of
    // a whole run.
    uint64_t unanswered = 0;
    // Of the requests that timed out, those whose socket was not open when they went out or closed
    // before their answer could come: lost with the connection, not left unanswered by the server.
    uint64_t lostWithSocket = 0;
    // The full socket URL, token included: never logged.
    std::string wsUrl;
    std::unique_ptr<engine::WebSocketClient> websocket;
    std::map<std::string, MessageResp> _MessageRespCbDic;
    std::map<Message::Type, std::vector<MessageResp>> _NotifyCbDic;

private:
    template <typename T>
    static void Deliver(const Callback<T>& callback, int32_t code, const std::optional<std::vector<uint8_t>>& payload,
                        Message::Type type, bool notify);
    void UseToken(const std::string& token);
    void OpenSocket();
    void RunInScope(const std::function<void()>& start);

    // Sequences of pending requests that were sent on no open socket or whose socket closed.
    std::set<std::string> _lostRequests;
    uint64_t _serial;
    engine::Scope _scope;
    std::string _loggableUrl;
    std::string _socketToken;
    int _tokenFailures = 0;
    std::string _tokenFailure;
    bool _quitting = false;
};

template <typename T>
void Connection::Deliver(const Callback<T>& callback, int32_t code, const std::optional<std::vector<uint8_t>>& payload,
                         Message::Type type, bool notify) {
    const auto deliver = [&] {
        if (code != 0) {
            callback(code, std::nullopt);
            return;
        }
        if (!payload) throw wire::DecodeError(std::string(wire::RecordName<T>()), "", "a payload", "none");
        callback(0, wire::Decode<T>(*payload));
    };
    if (notify)
        engine::CatchAndLog(deliver, "Connection Notify: Message.Type({0}), {1}, Error: {2}", ToString(type),
                            wire::RecordName<T>());
    else
        engine::CatchAndLog(deliver, "Connection Send Error: {0}");
}

template <typename TReq, typename TResp>
engine::Task<void> Connection::Send(Message::Type type, const TReq& request, Callback<TResp> callback, float timeout) {
    std::vector<uint8_t> payload = wire::Encode(request);
    Message message;
    message.seq = NextSeq();
    message.msgType = type;
    message.Payload = std::move(payload);
    if (callback) {
        // Bound to the caller's scope: a scene that closed meanwhile is not called.
        Callback<TResp> bound = callback;
        if (engine::Scope* scope = engine::Scope::Current()) bound = scope->Bind(std::move(callback));
        MessageResp wrapper = [bound, type](int32_t code, std::optional<std::vector<uint8_t>> bytes) {
            Deliver<TResp>(bound, code, bytes, type, false);
        };
        _MessageRespCbDic[*message.seq] = wrapper;
        if (!IsOpen()) _lostRequests.insert(*message.seq);
        SetTimeOut(*message.seq, wrapper, timeout);
    }
    co_await Send(wire::Encode(message));
}

template <typename TReq>
engine::Task<void> Connection::Send(Message::Type type, const TReq& request, float timeout) {
    (void)timeout;  // nothing waits for an answer, so no timer runs
    Message message;
    message.seq = NextSeq();
    message.msgType = type;
    message.Payload = wire::Encode(request);
    co_await Send(wire::Encode(message));
}

template <typename T>
void Connection::RegistNotify(Message::Type type, Callback<T> callback) {
    Callback<T> bound = callback;
    if (engine::Scope* scope = engine::Scope::Current()) bound = scope->Bind(std::move(callback));
    _NotifyCbDic[type].push_back([bound, type](int32_t code, std::optional<std::vector<uint8_t>> bytes) {
        Deliver<T>(bound, code, bytes, type, true);
    });
}

}  // namespace scmj
