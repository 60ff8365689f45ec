/*
 * Runs a WebSocket connection on an I/O thread of its own and hands what happens there to the main
 * thread. Calls on the client reach the link through asio::post; what the link sees comes back as
 * events in the Inbox, which Core drains in batches through the supplied post function. Connection
 * state, handlers and completion lists belong to the main thread, the link's flags and write queue
 * to the I/O thread. Each Connect takes a new generation number, which tells its events from those
 * of an earlier attempt.
 */
#include "WebSocketClient.h"

#include "NetworkAddress.h"

#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace engine {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Reported to OnClose when an attempt fails or a link breaks without a closing handshake.
constexpr int kAbnormalClosure = 1006;

// One record serves all kinds: `text` goes with Error, `code` with Close, `bytes` and `receivedAt`
// with Message, `sendDone` and `sent` with SendDone.
struct Event {
    enum class Kind { Open, Error, Close, Message, SendDone };
    Event(Kind eventKind, std::uint64_t linkGeneration, std::string eventText = {})
        : kind(eventKind), generation(linkGeneration), text(std::move(eventText)) {}
    Kind kind;
    std::uint64_t generation = 0;
    std::string text;
    int code = 0;
    std::vector<std::uint8_t> bytes;
    std::function<void(bool)> sendDone;
    bool sent = false;
    std::chrono::steady_clock::time_point receivedAt;
};

// Hides whether the link uses TLS, so Core and Inbox hold one pointer type. These methods are to
// be run on the I/O thread, since they touch link state without a lock.
class LinkBase {
public:
    virtual ~LinkBase() = default;
    virtual void Start() = 0;
    virtual void Write(std::vector<std::uint8_t> bytes, std::function<void(bool)> done) = 0;
    virtual void Close() = 0;
    virtual void ResumeRead() = 0;
    virtual void Abort() = 0;
};

// Events on their way from the I/O thread to the main thread.
struct Inbox {
    std::mutex mutex;
    std::deque<Event> events;
    // Counts message payloads only; other events add nothing and so never fill the queue.
    std::size_t queuedBytes = 0;
    bool drainPosted = false;
    std::weak_ptr<LinkBase> pausedLink;
    std::function<void()> postDrain;  // set once at construction, read-only afterwards
    std::size_t limit = 0;

    // Returns true when the reader should pause.
    bool Push(Event event, const std::shared_ptr<LinkBase>& link) {
        bool post = false;
        bool pause = false;
        {
            std::lock_guard lock(mutex);
            queuedBytes += event.bytes.size();
            events.push_back(std::move(event));
            // One posted drain takes everything queued before it runs, so further pushes post
            // nothing until Drain clears the flag.
            if (!drainPosted) drainPosted = post = true;
            // The message that crosses the limit is still queued. With a limit of 100, two
            // messages of 60 bytes make 120, and the reader pauses after the second.
            if (queuedBytes > limit && link) {
                pausedLink = link;
                pause = true;
            }
        }
        // Called after the lock is released, because a post that ran the drain at once would need
        // the same mutex.
        if (post) postDrain();
        return pause;
    }
};

// Each pending operation's handler holds a shared pointer to the link, so the link lives until its
// last handler is done even after Core lets go of it. The handlers run on the single I/O thread,
// which is why the flags need no lock.
template <bool Tls>
class Link : public LinkBase, public std::enable_shared_from_this<Link<Tls>> {
    using Stream = std::conditional_t<Tls, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                      websocket::stream<beast::tcp_stream>>;

public:
    Link(asio::io_context& io, ssl::context& tls, NetworkAddress address, const WebSocketOptions& options,
         std::shared_ptr<Inbox> inbox, std::uint64_t generation)
        : _resolver(io), _timer(io), _stream(MakeStream(io, tls)), _address(std::move(address)),
          _options(options), _inbox(std::move(inbox)), _generation(generation) {}

    void Start() override {
        // This timer covers name resolution only, as the resolver has no deadline of its own. On
        // expiry it cancels the resolver, and OnResolve then uses `_timedOut` to word the error.
        _timer.expires_after(_options.connectTimeout);
        _timer.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->_timedOut = true;
            self->_resolver.cancel();
        });
        _resolver.async_resolve(_address.host, std::to_string(_address.port),
                                [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
                                    self->OnResolve(ec, std::move(results));
                                });
    }

    void Write(std::vector<std::uint8_t> bytes, std::function<void(bool)> done) override {
        if (!_open || _finished || _closeRequested) {
            PushSendDone(std::move(done), false);
            return;
        }
        // The stream allows one write at a time, so messages wait their turn here. Adding to the
        // end of a deque leaves the front element in place, which the write in flight still reads
        // from.
        _writes.emplace_back(std::move(bytes), std::move(done));
        if (!_writing) WriteNext();
    }

    void Close() override {
        if (_finished || _closeRequested) return;
        _closeRequested = true;
        if (!_open) {
            // Still opening: stop the attempt; it ends with a close event and no error.
            _resolver.cancel();
            beast::error_code ignored;
            beast::get_lowest_layer(_stream).socket().close(ignored);
            return;
        }
        // With a write in flight the close waits: OnWrite sends what is queued first and starts
        // the close when the queue is empty.
        if (!_writing) StartClose();
    }

    void ResumeRead() override {
        // Does nothing if the link ended while it was paused or a read is already pending, since
        // two reads must not overlap.
        if (_open && !_finished && !_reading) Read();
    }

    void Abort() override {
        // Set before anything is cancelled, so that the handlers which then complete with an error
        // report neither an error nor a close.
        _finished = true;
        _timer.cancel();
        _resolver.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(_stream).socket().close(ignored);
    }

private:
    static Stream MakeStream(asio::io_context& io, ssl::context& tls) {
        if constexpr (Tls)
            return Stream(io, tls);
        else
            return Stream(io);
    }

    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return Fail(_timedOut ? "timed out resolving " + _address.host : ec.message());
        _timer.cancel();
        // This deadline runs on through the TLS handshake, so connecting and the handshake share
        // one connectTimeout until Upgrade lifts it.
        beast::get_lowest_layer(_stream).expires_after(_options.connectTimeout);
        beast::get_lowest_layer(_stream).async_connect(
            results, [self = this->shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
                self->OnConnect(ec);
            });
    }

    void OnConnect(beast::error_code ec) {
        if (ec) return Fail(ec.message());
        // Small request frames must not wait for acknowledgements (Nagle).
        beast::get_lowest_layer(_stream).socket().set_option(tcp::no_delay(true), ec);
        if constexpr (Tls) {
            auto& tlsStream = _stream.next_layer();
            // The server name goes out in the handshake so that a host serving several names can
            // choose the matching certificate. It has to be set before the handshake starts.
            if (!SSL_set_tlsext_host_name(tlsStream.native_handle(), _address.host.c_str()))
                return Fail("cannot set the TLS server name");
            tlsStream.set_verify_mode(ssl::verify_peer);
            // Verifying the peer checks the certificate chain; this callback adds the check that
            // the certificate was issued for the host being called.
            tlsStream.set_verify_callback(ssl::host_name_verification(_address.host));
            tlsStream.async_handshake(ssl::stream_base::client,
                                      [self = this->shared_from_this()](beast::error_code ec) {
                                          if (ec) return self->Fail(ec.message());
                                          self->Upgrade();
                                      });
        } else {
            Upgrade();
        }
    }

    void Upgrade() {
        if (_finished) return;
        // The WebSocket layer has its own timeouts, set next; the connect deadline left running
        // would cut an open connection.
        beast::get_lowest_layer(_stream).expires_never();
        // The last value turns on keep-alive pings, so a peer that is quiet but still answers is
        // not dropped at idleTimeout.
        _stream.set_option(websocket::stream_base::timeout{_options.handshakeTimeout, _options.idleTimeout, true});
        _stream.read_message_max(_options.readMessageMax);
        _stream.binary(true);
        _stream.async_handshake(_address.HostHeader(), _address.target,
                                [self = this->shared_from_this()](beast::error_code ec) { self->OnUpgrade(ec); });
    }

    void OnUpgrade(beast::error_code ec) {
        if (ec) return Fail(ec.message());
        if (_finished) return;
        _open = true;
        // Queued before the first read starts, so the main thread sees the open ahead of any
        // message.
        _inbox->Push(Event{Event::Kind::Open, _generation}, nullptr);
        if (_closeRequested) return StartClose();
        Read();
    }

    void Read() {
        _reading = true;
        _stream.async_read(_buffer, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRead(ec);
        });
    }

    void OnRead(beast::error_code ec) {
        _reading = false;
        if (ec) return OnReadError(ec);
        if (_finished) return;
        Event event{Event::Kind::Message, _generation};
        // Stamped on arrival, so ReceivedAt does not include the time the message waits for the
        // main thread.
        event.receivedAt = std::chrono::steady_clock::now();
        const auto data = _buffer.cdata();
        const auto* begin = static_cast<const std::uint8_t*>(data.data());
        event.bytes.assign(begin, begin + data.size());
        // The buffer must be emptied, or the next message would be appended to this one and
        // delivered with it.
        _buffer.consume(_buffer.size());
        if (_inbox->Push(std::move(event), this->shared_from_this())) return;  // paused; ResumeRead goes on
        Read();
    }

    void OnReadError(beast::error_code ec) {
        if (_finished) return;
        if (ec == websocket::error::closed) {
            const int code = _stream.reason().code;
            // A close frame without a code leaves 0 here and is reported as 1005; any other code
            // is passed on as the peer sent it.
            return Finish(code != 0 ? code : 1005);
        }
        if (ec == websocket::error::message_too_big) {
            _inbox->Push(Event{Event::Kind::Error, _generation,
                               "message larger than " + std::to_string(_options.readMessageMax) + " bytes"},
                         nullptr);
            return Finish(static_cast<int>(websocket::close_code::too_big));
        }
        // Once a close was asked for, a failing read is part of closing and is reported as a
        // normal close without an error.
        if (_closeRequested) return Finish(static_cast<int>(websocket::close_code::normal));
        _inbox->Push(Event{Event::Kind::Error, _generation, ec.message()}, nullptr);
        Finish(kAbnormalClosure);
    }

    void WriteNext() {
        _writing = true;
        _stream.async_write(asio::buffer(_writes.front().first),
                            [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                self->OnWrite(ec);
                            });
    }

    void OnWrite(beast::error_code ec) {
        _writing = false;
        // The callback is moved out before its entry is popped. Finish may have emptied it
        // already, and PushSendDone then ignores it, so a sender hears its result once.
        auto done = std::move(_writes.front().second);
        _writes.pop_front();
        PushSendDone(std::move(done), !ec);
        if (ec || _finished) {
            // The read side reports the failure; what is still queued cannot go out.
            for (auto& pending : _writes) PushSendDone(std::move(pending.second), false);
            _writes.clear();
            return;
        }
        if (!_writes.empty()) return WriteNext();
        if (_closeRequested) StartClose();
    }

    void StartClose() {
        if (_closing || _finished) return;
        _closing = true;
        _stream.async_close(websocket::close_code::normal, [self = this->shared_from_this()](beast::error_code) {
            self->Finish(static_cast<int>(websocket::close_code::normal));
        });
    }

    // The callback travels through the inbox rather than being called here, so it runs on the main
    // thread and in order with the other events.
    void PushSendDone(std::function<void(bool)> done, bool sent) {
        if (!done) return;
        Event event{Event::Kind::SendDone, _generation};
        event.sendDone = std::move(done);
        event.sent = sent;
        _inbox->Push(std::move(event), nullptr);
    }

    void Fail(const std::string& text) {
        if (_finished) return;
        if (!_closeRequested) _inbox->Push(Event{Event::Kind::Error, _generation, text}, nullptr);
        Finish(kAbnormalClosure);
    }

    void Finish(int code) {
        // Several paths can end a link, such as a failing read and a completed close; the first
        // one sets the code and later ones do nothing, so there is one Close event.
        if (_finished) return;
        _finished = true;
        _open = false;
        _timer.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(_stream).socket().close(ignored);
        // Nothing queued goes out now, and each sender hears so before the close. A write in
        // flight keeps its message until it completes, as the stream still reads from it.
        for (auto& pending : _writes) PushSendDone(std::exchange(pending.second, nullptr), false);
        // With three messages queued and the first in flight, all three senders are told false,
        // the last two entries go, and the first stays for OnWrite to pop.
        _writes.erase(_writes.begin() + (_writing ? 1 : 0), _writes.end());
        Event event{Event::Kind::Close, _generation};
        event.code = code;
        _inbox->Push(std::move(event), nullptr);
    }

    tcp::resolver _resolver;
    asio::steady_timer _timer;
    Stream _stream;
    NetworkAddress _address;
    WebSocketOptions _options;
    std::shared_ptr<Inbox> _inbox;
    std::uint64_t _generation;
    beast::flat_buffer _buffer;
    std::deque<std::pair<std::vector<std::uint8_t>, std::function<void(bool)>>> _writes;
    bool _timedOut = false;
    bool _open = false;
    bool _reading = false;
    bool _writing = false;
    bool _closeRequested = false;
    bool _closing = false;
    bool _finished = false;
};

}  // namespace

// Everything that must outlast a single link. The posted drain holds a shared pointer to it, so a
// handler may destroy the client while Drain is still running.
struct WebSocketClient::Core : std::enable_shared_from_this<Core> {
    Core(std::string urlText, PostToMain postToMain, WebSocketOptions linkOptions)
        : url(std::move(urlText)), address(NetworkAddress::Parse(url)), post(std::move(postToMain)),
          options(std::move(linkOptions)), work(asio::make_work_guard(io)) {
        if (!options.caFile.empty()) {
            beast::error_code ec;
            tls.load_verify_file(options.caFile, ec);
            // Kept rather than thrown: each Connect then fails with this text through the usual
            // error and close events.
            if (ec) caError = "cannot read " + options.caFile + ": " + ec.message();
        } else {
            tls.set_default_verify_paths();
        }
        inbox->limit = options.receiveQueueLimit;
        // Started last, when all members exist, including the inbox declared after it. The work
        // guard keeps run() from returning while no link is active.
        thread = std::thread([this] { io.run(); });
    }

    // Joins the I/O thread, so it must not run on that thread. Stopping the context makes run()
    // return without waiting for pending reads or timers.
    ~Core() {
        work.reset();
        io.stop();
        if (thread.joinable()) thread.join();
    }

    void Drain() {
        std::deque<Event> batch;
        std::shared_ptr<LinkBase> resume;
        {
            std::lock_guard lock(inbox->mutex);
            // Taking the whole batch at once keeps the lock short and lets handlers run without
            // it, so the I/O thread can go on queuing.
            batch.swap(inbox->events);
            inbox->queuedBytes = 0;
            inbox->drainPosted = false;
            resume = inbox->pausedLink.lock();
            inbox->pausedLink.reset();
        }
        // Reading resumes before the batch is handled, as the queue is already empty. Posting it
        // makes it run after the OnRead that paused, on the same thread.
        if (resume) asio::post(io, [resume] { resume->ResumeRead(); });
        for (auto& event : batch) {
            // A handler may have destroyed the client; the rest of the batch is then dropped.
            if (!owner) return;
            Dispatch(event);
        }
    }

    void Dispatch(Event& event) {
        // Handled before the generation check, so a sender on an earlier link still learns what
        // became of its message.
        if (event.kind == Event::Kind::SendDone) {
            event.sendDone(event.sent);
            return;
        }
        if (event.generation != generation) return;
        switch (event.kind) {
        case Event::Kind::Open: {
            state = WebSocketState::Open;
            // The handler is copied, here and below, so it stays alive if it replaces itself or
            // destroys the client while it runs.
            if (auto handler = owner->OnOpen) handler();
            RunAll(openDone);
            break;
        }
        case Event::Kind::Error:
            if (auto handler = owner->OnError) handler(event.text);
            break;
        case Event::Kind::Message:
            receivedAt = event.receivedAt;
            if (auto handler = owner->OnMessage) handler(std::move(event.bytes));
            break;
        case Event::Kind::Close: {
            state = WebSocketState::Closed;
            link.reset();
            // Taken before the handler runs: a Connect from inside it starts a new attempt whose
            // completion waits for that attempt's own open or close.
            auto opened = std::exchange(openDone, {});
            auto closed = std::exchange(closeDone, {});
            if (auto handler = owner->OnClose) handler(event.code);
            // Connect callbacks still waiting run here too, so a finished Connect means the
            // attempt was decided, not that it succeeded. The owner is checked again because each
            // step may destroy the client.
            if (owner) RunAll(opened);
            if (owner) RunAll(closed);
            break;
        }
        case Event::Kind::SendDone:
            break;
        }
    }

    void RunAll(std::vector<std::function<void()>>& callbacks) {
        // The list is emptied first, so a callback that adds another leaves this loop undisturbed.
        auto taken = std::move(callbacks);
        callbacks.clear();
        for (auto& callback : taken) callback();
    }

    // Reports an attempt that could not even start as an error and a close, like any other.
    void FailWithoutLink(const std::string& text) {
        const std::uint64_t failed = generation;
        Event error{Event::Kind::Error, failed, text};
        inbox->Push(std::move(error), nullptr);
        Event close{Event::Kind::Close, failed};
        close.code = kAbnormalClosure;
        inbox->Push(std::move(close), nullptr);
    }

    std::string url;
    // Declared after `url`, which its initializer parses; empty when that text is not an address.
    std::optional<NetworkAddress> address;
    PostToMain post;
    WebSocketOptions options;
    std::string caError;
    ssl::context tls{ssl::context::tls_client};
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread thread;
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();

    // Main thread only.
    WebSocketClient* owner = nullptr;
    WebSocketState state = WebSocketState::Closed;
    std::uint64_t generation = 0;
    std::chrono::steady_clock::time_point receivedAt;
    std::shared_ptr<LinkBase> link;
    std::vector<std::function<void()>> openDone;
    std::vector<std::function<void()>> closeDone;
};

WebSocketClient::WebSocketClient(std::string url, PostToMain post, WebSocketOptions options)
    : _core(std::make_shared<Core>(std::move(url), std::move(post), std::move(options))) {
    _core->owner = this;
    // The callback holds the core weakly because the I/O thread calls it: a strong pointer in the
    // core's own inbox would keep the core alive for good.
    _core->inbox->postDrain = [weak = std::weak_ptr<Core>(_core), post = _core->post] {
        post([weak] {
            if (auto core = weak.lock()) core->Drain();
        });
    };
}

WebSocketClient::~WebSocketClient() {
    // Cleared first, so a drain in progress calls no further handlers.
    _core->owner = nullptr;
    if (auto link = _core->link) asio::post(_core->io, [link] { link->Abort(); });
    _core->link.reset();
    // The core goes with its I/O thread now, or after the drain that is running this destructor.
    _core.reset();
}

void WebSocketClient::Connect(std::function<void()> done) {
    Core& core = *_core;
    // Only a closed client starts an attempt. In any other state `done` is posted without waiting
    // for the connection to open.
    if (core.state != WebSocketState::Closed) {
        if (done) core.post(std::move(done));
        return;
    }
    if (done) core.openDone.push_back(std::move(done));
    // Set before the checks below, since their failures also arrive as events and the state
    // returns to Closed only when the close event is handled.
    core.state = WebSocketState::Connecting;
    ++core.generation;
    if (!core.address) return core.FailWithoutLink("not a ws or wss URL");
    if (!core.caError.empty()) return core.FailWithoutLink(core.caError);
    if (core.address->scheme != "ws" && core.address->scheme != "wss")
        return core.FailWithoutLink("not a ws or wss URL");
    if (core.address->secure)
        core.link = std::make_shared<Link<true>>(core.io, core.tls, *core.address, core.options, core.inbox,
                                                 core.generation);
    else
        core.link = std::make_shared<Link<false>>(core.io, core.tls, *core.address, core.options, core.inbox,
                                                  core.generation);
    asio::post(core.io, [link = core.link] { link->Start(); });
}

void WebSocketClient::Close(std::function<void()> done) {
    Core& core = *_core;
    // An attempt that failed without a link has nothing to shut down; its own queued close event
    // still follows.
    if (core.state == WebSocketState::Closed || !core.link) {
        if (done) core.post(std::move(done));
        return;
    }
    if (done) core.closeDone.push_back(std::move(done));
    // Changed at once, so Send refuses from here on, while `done` waits for the close event. A
    // repeated Close only adds its callback.
    core.state = WebSocketState::Closing;
    asio::post(core.io, [link = core.link] { link->Close(); });
}

void WebSocketClient::Send(std::vector<std::uint8_t> message, std::function<void(bool)> done) {
    Core& core = *_core;
    if (core.state != WebSocketState::Open || !core.link) {
        // Posted rather than called, so `done` does not run inside Send on this path either.
        if (done) core.post([done = std::move(done)] { done(false); });
        return;
    }
    asio::post(core.io, [link = core.link, message = std::move(message), done = std::move(done)]() mutable {
        link->Write(std::move(message), std::move(done));
    });
}

WebSocketState WebSocketClient::State() const { return _core->state; }

const std::string& WebSocketClient::Url() const { return _core->url; }

std::chrono::steady_clock::time_point WebSocketClient::ReceivedAt() const { return _core->receivedAt; }

}  // namespace engine
