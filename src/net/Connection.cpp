/*
 * Keeps one websocket to the game server open and hands each incoming frame to whoever waits for
 * it. Starting uses the stored token or fetches one, retrying after growing delays, and then opens
 * the socket; a close leads to a reopening unless _quitting is set. A frame whose sequence matches
 * a pending request goes to that request's handler, otherwise to the handlers kept for its message
 * type. A pending request ends by its answer or by its timeout, whichever removes its entry first.
 * Tasks spawned here run in _scope, which must close before the members they use are gone.
 */
#include "Connection.h"

#include "net/HttpManager.h"
#include "net/MajApi.h"
#include "net/MajHttp.h"
#include "net/TokenUrl.h"

#include "engine/Async.h"
#include "engine/FrameLoop.h"
#include "engine/Signal.h"

#include <cmath>
#include <random>

namespace scmj {
namespace {

// Holds the loop's queue weakly, so a socket that outlives the loop drops its work instead of
// posting to a dead queue.
engine::PostToMain PostToLoop() {
    std::weak_ptr<engine::PostQueue> queue = engine::FrameLoop::Instance().Queue();
    return [queue](std::function<void()> work) {
        if (auto target = queue.lock()) target->Post(std::move(work));
    };
}

uint64_t NextSerial() {
    static uint64_t last = 0;
    return ++last;
}

// The wait doubles with each failure in a row: failures 0, 1, 2 give 1, 2, 4 seconds. The message
// is taken by value because the coroutine outlives the callback that spawned it.
engine::Task<void> RetryTokenFetch(Connection& connection, int32_t code, std::string msg, int failures) {
    co_await Utils::Async::Delay(static_cast<float>(std::pow(2.0, failures)));
    connection.StartConnect();
    engine::Log::Error("登录失败 {0} {1}，2s后重试{2}", code, msg, failures);
}

}  // namespace

Connection* Connection::Instance = nullptr;
// The local server that `scmj play` starts; a setting overrides it.
std::string Connection::TEST_BASE_URL = "ws://127.0.0.1:3324";
std::string Connection::LOCAL_BASE_URL = "ws://127.0.0.1:3321";
engine::WebSocketOptions Connection::socketOptions;

std::string Connection::BaseUrl() { return TEST_BASE_URL; }

Connection::Connection() : _serial(NextSerial()), _scope(engine::FrameLoop::Instance().ProcessScope(), "Connection") {
    engine::Log::Trace("Connection created");
    // The first connection keeps the Instance slot. A later one leaves it alone, and its
    // destructor clears the slot only if it is the holder.
    if (Instance != nullptr) {
        engine::Log::Trace("Connection: another connection is live, this one stays idle");
        return;
    }
    Instance = this;
}

Connection::~Connection() {
    // Raised before anything is torn down, so a close event cannot start a reconnect on a dying
    // object.
    _quitting = true;
    // Suspended waits of this connection end here, without resuming.
    _scope.Close();
    websocket.reset();
    if (Instance == this) Instance = nullptr;
}

// Makes _scope the current one while `start` runs, so tasks spawned inside belong to this
// connection. Callbacks that arrive from elsewhere need it again before they spawn. `start` runs
// before this returns, which is why callers may capture locals by reference.
void Connection::RunInScope(const std::function<void()>& start) {
    engine::Scope::Use use(_scope);
    start();
}

void Connection::Start() {
    if (!IsLive()) return;
    engine::Log::Trace("Connection start");
    RunInScope([this] { StartConnect(); });
}

void Connection::StartConnect() {
    RunInScope([this] {
        MajHttp::CheckToken();
        static std::mt19937 random{std::random_device{}()};
        // Each attempt draws a new id, so a retry does not depend on the one that failed.
        const std::string id = "auto_" + std::to_string(std::uniform_int_distribution<int>(0, 999999)(random));
        engine::Log::Trace("StartConnect id = {}", id);
        if (HttpManager::Token) {
            UseToken(*HttpManager::Token);
            OpenSocket();
            return;
        }
        engine::Log::Trace("MOCK: Connection get token!");
        MajApi::GetToken(id, [this](int32_t code, std::string msg, std::optional<TokenResp> record) {
            if (code == 0 && record && record->token) {
                _tokenFailures = 0;
                _tokenFailure.clear();
                UseToken(*record->token);
                OpenSocket();
                return;
            }
            // Success without a token takes the failure path too, with a message of its own since
            // the server reported no error.
            if (code == 0) msg = "no token in the answer";
            _tokenFailure = "code " + std::to_string(code) + ": " + msg;
            // The old value is passed on, so the first failure counts as 0 and waits one second; a
            // token that arrives resets the count.
            const int failures = _tokenFailures++;
            RunInScope([&] { engine::Spawn(RetryTokenFetch(*this, code, msg, failures)); });
        });
    });
}

void Connection::UseToken(const std::string& token) {
    const TokenUrl url = TokenUrl::Append(BaseUrl() + "/ws/v1", "?", token);
    wsUrl = url.url;
    _loggableUrl = url.loggable;
    // Remembered so that OnDisconnected can tell whether HttpManager's token has changed since
    // this socket was opened.
    _socketToken = token;
}

void Connection::OpenSocket() {
    engine::Log::Trace("Connection opening {}", _loggableUrl);
    // Assigning here destroys any earlier client. The handlers are set before Connect is spawned,
    // so the new socket has them when its first event comes.
    websocket = std::make_unique<engine::WebSocketClient>(wsUrl, PostToLoop(), socketOptions);
    websocket->OnOpen = _scope.Bind([this] {
        engine::Log::Trace("Connection open!");
        onOpen();
    });
    websocket->OnError = _scope.Bind([](const std::string& error) { engine::Log::Warning("Connection Error! {}", error); });
    websocket->OnClose = _scope.Bind([this](int) {
        engine::Log::Error("Connection closed!");
        // The pending entries stay in place and still run into their timeouts; the mark only lets
        // SetTimeOut count them as lost with the socket rather than unanswered.
        for (const auto& [sequence, pending] : _MessageRespCbDic) _lostRequests.insert(sequence);
        if (!_quitting) RunInScope([this] { engine::Spawn(OnDisconnected()); });
    });
    websocket->OnMessage = _scope.Bind([this](std::vector<uint8_t> message) { OnMessage(message); });
    RunInScope([this] { engine::Spawn(Connect()); });
}

engine::Task<void> Connection::Connect() {
    if (!websocket) co_return;
    // The completion comes through the loop's queue; the signal is shared with it, since the
    // socket may call it after this frame is gone.
    auto done = std::make_shared<engine::Signal>();
    if (IsOpen())
        websocket->Close([done] { done->Set(); });
    else
        websocket->Connect([done] { done->Set(); });
    co_await done->Wait();
}

engine::Task<void> Connection::OnDisconnected() {
    co_await Utils::Async::Delay(1.5f);
    // Quit may have run during the delay, so the flag is read again before anything is reopened.
    if (_quitting) co_return;
    // A refresh replaced the token the socket was opened with, and the server let the old one go:
    // reopening with it would fail for ever.
    if (HttpManager::Token && *HttpManager::Token != _socketToken) {
        engine::Log::Trace("Connection reopens with the refreshed token");
        UseToken(*HttpManager::Token);
        OpenSocket();
        co_return;
    }
    co_await Connect();
}

bool Connection::IsOpen() const { return websocket && websocket->State() == engine::WebSocketState::Open; }

// Bytes given while the socket is not open are dropped without an error, and the result the socket
// reports is ignored. A request registered with a timeout learns of either only when that timeout
// runs out.
engine::Task<void> Connection::Send(std::vector<uint8_t> bytes) {
    if (!IsOpen()) co_return;
    auto done = std::make_shared<engine::Signal>();
    websocket->Send(std::move(bytes), [done](bool) { done->Set(); });
    co_await done->Wait();
}

std::string Connection::NextSeq() { return std::to_string(++seq); }

void Connection::SetTimeOut(const std::string& sequence, MessageResp callback, float timeout) {
    RunInScope([&] {
        // The lambda captures nothing and takes its values as parameters, which are copied into
        // the coroutine's frame. Captures would live in the temporary lambda and be gone by the
        // time the delay ends.
        engine::Spawn([](Connection& connection, std::string key, MessageResp handler, float seconds) -> engine::Task<void> {
            co_await Utils::Async::Delay(seconds);
            auto found = connection._MessageRespCbDic.find(key);
            // OnMessage erases the entry when the answer comes, so a missing key means the handler
            // has had its call and must not get a second one.
            if (found == connection._MessageRespCbDic.end()) co_return;
            connection._MessageRespCbDic.erase(found);
            if (connection._lostRequests.erase(key) > 0)
                ++connection.lostWithSocket;
            else
                ++connection.unanswered;
            // The entry is already erased here, so the handler may register new requests without
            // disturbing this one.
            handler(50000, std::nullopt);
        }(*this, sequence, std::move(callback), timeout));
    });
}

void Connection::RemoveNotify(Message::Type type) { _NotifyCbDic.erase(type); }

void Connection::OnMessage(std::span<const uint8_t> bytes) {
    wire::UnwrappedFrame frame;
    try {
        frame = wire::UnwrapFrame(bytes);
    } catch (const std::exception& e) {
        engine::Log::Error("OnMessage dropped a frame of {0} bytes that is no Message: {1}", bytes.size(), e.what());
        return;
    }
    const Message& message = frame.message;
    std::vector<MessageResp> handlers;
    if (message.seq && !message.seq->empty()) {
        auto pending = _MessageRespCbDic.find(*message.seq);
        if (pending != _MessageRespCbDic.end()) {
            handlers.push_back(std::move(pending->second));
            // Taken out before the handler runs, so the timeout still waiting for this sequence
            // finds nothing and ends quietly.
            _MessageRespCbDic.erase(pending);
            _lostRequests.erase(*message.seq);
        }
    }
    // This also catches an answer that comes after its timeout: its entry is gone, so it is
    // offered to the handlers of its message type, or logged and dropped if there are none.
    if (handlers.empty()) {
        auto chain = _NotifyCbDic.find(message.msgType);
        if (chain != _NotifyCbDic.end()) handlers = chain->second;  // a copy: handlers may change the chain
    }
    if (handlers.empty()) {
        engine::Log::Warning("OnMessage Error: CB Not found, (type={0}, seq={1})", ToString(message.msgType),
                             message.seq.value_or(""));
        return;
    }
    if (message.msgType != Message::Type::ERROR) {
        for (const auto& handler : handlers) handler(0, message.Payload);
        return;
    }
    const Error error = frame.error.value_or(Error{});
    // Code 0 would read as a success without a payload, which no handler can decode.
    const int32_t code = error.code != 0 ? error.code : ERROR_WITHOUT_CODE;
    engine::Log::Error("OnMessage MessageError {0}: {1}", code,
                       frame.error ? error.msg.value_or("") : std::string("(no Error record)"));
    for (const auto& handler : handlers) handler(code, std::nullopt);
}

engine::Task<void> Connection::Quit() {
    // Set before the close, so the OnClose handler does not spawn a reconnect. The client is
    // destroyed only after it has reported the close.
    _quitting = true;
    if (websocket) {
        auto done = std::make_shared<engine::Signal>();
        websocket->Close([done] { done->Set(); });
        co_await done->Wait();
    }
    websocket.reset();
}

}  // namespace scmj
