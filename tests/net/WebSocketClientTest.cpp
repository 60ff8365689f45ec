/*
 * Drives a WebSocketClient against a ScriptedServer over real loopback sockets and checks what its
 * owner gets to see. The client hands its callbacks to a MainThreadQueue, and they run only while
 * a test pumps that queue, so each test starts something, pumps until a condition holds and then
 * compares the recorded events. Server callbacks run on the server's thread; they must be set
 * before the connection opens, and what they share with the test needs a lock or an atomic.
 * Failures are expected as an error line followed by a close line, an orderly end as a close
 * alone.
 */
#include "engine/WebSocketClient.h"

#include "MainThreadQueue.h"
#include "ScriptedServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace scmj::testing {
namespace {

using namespace std::chrono_literals;
using engine::WebSocketClient;
using engine::WebSocketOptions;
using engine::WebSocketState;

// Copies exactly the characters, without a terminating zero, so an echoed message compares equal
// byte for byte.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The peer the server accepted last, handed over from the server's thread.
class AcceptedPeer {
public:
    // The returned callback holds a plain pointer to this object, so the object has to outlive the
    // last call the server makes to it.
    std::function<void(const std::shared_ptr<ScriptedServer::Peer>&)> Recorder() {
        return [this](const std::shared_ptr<ScriptedServer::Peer>& opened) {
            std::lock_guard lock(_mutex);
            _peer = opened;
        };
    }
    // Hands out a shared copy taken under the lock, so the caller's peer stays alive even if Reset
    // or a newer connection replaces the stored one. Null until the server has accepted a
    // connection.
    std::shared_ptr<ScriptedServer::Peer> Get() {
        std::lock_guard lock(_mutex);
        return _peer;
    }
    void Reset() {
        std::lock_guard lock(_mutex);
        _peer.reset();
    }

private:
    std::mutex _mutex;
    std::shared_ptr<ScriptedServer::Peer> _peer;
};

// Records every event of one client as a line, in the order the main thread saw them.
struct SocketFixture : ::testing::Test {
    MainThreadQueue main;
    AcceptedPeer accepted;  // before the server, which calls into it until it stops
    ScriptedServer server;
    std::vector<std::string> events;
    std::vector<std::vector<std::uint8_t>> messages;
    // Declared last and so destroyed first, while the queue it posts to and the server it talks to
    // still exist.
    std::unique_ptr<WebSocketClient> client;

    // Replaces any earlier client. The handlers write into this fixture, and messages go to their
    // own list, so events holds only open, error and close lines.
    void MakeClient(const std::string& url, WebSocketOptions options = {}) {
        client = std::make_unique<WebSocketClient>(url, main.Poster(), options);
        client->OnOpen = [this] { events.push_back("open"); };
        client->OnError = [this](const std::string& error) { events.push_back("error " + error); };
        client->OnClose = [this](int code) { events.push_back("close " + std::to_string(code)); };
        client->OnMessage = [this](std::vector<std::uint8_t> message) { messages.push_back(std::move(message)); };
    }

    // Looks at the newest event alone; rfind with position 0 is a prefix test, so "close 1006"
    // matches whatever the code is.
    bool Closed() { return !events.empty() && events.back().rfind("close", 0) == 0; }

    // Expects events to be empty on entry: the wait ends at the first recorded line, and one left
    // over from an earlier connection would end it at once. Server callbacks and flags are set by
    // the tests beforehand, because the handshake runs in here.
    void OpenAgainstServer(WebSocketOptions options = {}) {
        server.Start();
        MakeClient(server.SocketBase() + "/ws/v1?token=abc", options);
        client->Connect();
        ASSERT_TRUE(main.RunUntil([&] { return !events.empty(); }));
        ASSERT_EQ(events.front(), "open");
        ASSERT_EQ(client->State(), WebSocketState::Open);
    }
};

TEST_F(SocketFixture, OpensSendsAndReceivesWholeBinaryMessages) {
    server.onSocketMessage = [](const std::shared_ptr<ScriptedServer::Peer>& peer, std::vector<std::uint8_t> message) {
        peer->Send(message);
    };
    OpenAgainstServer();
    // The query has to reach the server together with the path.
    EXPECT_EQ(server.SocketTargets(), std::vector<std::string>{"/ws/v1?token=abc"});
    bool sent = false;
    client->Send(Bytes("hello"), [&](bool ok) { sent = ok; });
    ASSERT_TRUE(main.RunUntil([&] { return messages.size() == 1; }));
    // Checked as soon as the echo is in, so the send's callback must have run on the main thread
    // no later than the echo's handler.
    EXPECT_TRUE(sent);
    EXPECT_EQ(messages[0], Bytes("hello"));
}

TEST_F(SocketFixture, AMessageCarriesTheTimeItWasReadNotTheTimeItWasHandled) {
    server.onSocketMessage = [](const std::shared_ptr<ScriptedServer::Peer>& peer, std::vector<std::uint8_t> message) {
        peer->Send(message);
    };
    OpenAgainstServer();
    // Clears what the opening left in the queue, so that the wait below is not satisfied by old
    // work.
    main.RunPending();
    std::optional<std::chrono::steady_clock::time_point> receivedAt;
    // ReceivedAt is read inside the handler, where it belongs to the message being handled.
    client->OnMessage = [&](std::vector<std::uint8_t>) { receivedAt = client->ReceivedAt(); };
    const auto sent = std::chrono::steady_clock::now();
    client->Send(Bytes("echo"));
    // The echo waits for the main thread; whenever that gets to it, the time is the reading's.
    ASSERT_TRUE(main.WaitForWork());
    // Taken once the work is queued but before the queue is pumped. A time stamped at handling
    // would be later than this and fail the upper bound; the time of reading lies between the two
    // marks.
    const auto queuedBy = std::chrono::steady_clock::now();
    ASSERT_TRUE(main.RunUntil([&] { return receivedAt.has_value(); }));
    EXPECT_GE(*receivedAt, sent);
    EXPECT_LE(*receivedAt, queuedBy);
}

TEST_F(SocketFixture, FailedOpenIsReportedAsAnErrorThenAClose) {
    // Started only to obtain a URL with a real port, which the stop then leaves without a
    // listener.
    server.Start();
    const std::string url = server.SocketBase() + "/ws/v1";
    server.Stop();  // nothing listens on the port any more
    MakeClient(url);
    bool done = false;
    // The completion callback runs for a failed open too, and both events must already be recorded
    // when it does.
    client->Connect([&] { done = true; });
    EXPECT_EQ(client->State(), WebSocketState::Connecting);
    ASSERT_TRUE(main.RunUntil([&] { return done; }));
    ASSERT_EQ(events.size(), 2u);
    // Only the prefix is compared, since the rest of the text depends on how the connection
    // failed.
    EXPECT_EQ(events[0].rfind("error ", 0), 0u);
    EXPECT_EQ(events[1], "close 1006");
    EXPECT_EQ(client->State(), WebSocketState::Closed);
}

TEST_F(SocketFixture, UrlsThatAreNotWebSocketUrlsFailLikeAnyOpen) {
    // A wrong scheme, a missing host, a user part before the host, and text that is no URL at all.
    // Each gets a new client and a cleared event list.
    for (const std::string url : {"http://127.0.0.1:1/ws", "ws://", "wss://user@host/", "not a url"}) {
        events.clear();
        MakeClient(url);
        client->Connect();
        ASSERT_TRUE(main.RunUntil([&] { return Closed(); })) << url;
        ASSERT_EQ(events.size(), 2u) << url;
        EXPECT_EQ(events[0], "error not a ws or wss URL") << url;
    }
}

TEST_F(SocketFixture, AnUnansweredUpgradeEndsAfterTheHandshakeTimeout) {
    // The connection itself succeeds and only the upgrade goes unanswered, so it is the handshake
    // timeout that has to end the attempt.
    server.answerUpgrade = false;
    server.Start();
    WebSocketOptions options;
    options.handshakeTimeout = 300ms;
    MakeClient(server.SocketBase() + "/ws/v1", options);
    const auto start = std::chrono::steady_clock::now();
    client->Connect();
    ASSERT_TRUE(main.RunUntil([&] { return Closed(); }, 5s));
    // Ten times the configured 300 ms: loose enough for a slow machine, yet tight enough to show
    // that the option was applied.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("error ", 0), 0u);
}

TEST_F(SocketFixture, APeerThatStopsAnsweringIsClosedAfterTheIdleTimeout) {
    server.readAfterUpgrade = false;  // no read, so the client's pings get no answer
    WebSocketOptions options;
    options.idleTimeout = 400ms;
    OpenAgainstServer(options);
    ASSERT_TRUE(main.RunUntil([&] { return Closed(); }, 5s));
    // Index 0 is the "open" line, so the error has to be the very next event.
    EXPECT_EQ(events[1].rfind("error ", 0), 0u);
}

TEST_F(SocketFixture, AQuietButAnsweringPeerStaysOpenPastTheIdleTimeout) {
    WebSocketOptions options;
    options.idleTimeout = 300ms;
    OpenAgainstServer(options);
    // More than three idle periods of 300 ms pass without a message from either side; answered
    // pings alone must keep the socket open.
    main.RunFor(1000ms);
    EXPECT_EQ(events, std::vector<std::string>{"open"});
}

TEST_F(SocketFixture, MessagesUpToTheLimitArriveAndALargerOneClosesTheSocket) {
    server.onSocketOpen = accepted.Recorder();
    OpenAgainstServer();
    // The client can report its opening before the server's thread has recorded the peer, hence a
    // second wait.
    ASSERT_TRUE(main.RunUntil([&] { return accepted.Get() != nullptr; }));
    const std::shared_ptr<ScriptedServer::Peer> peer = accepted.Get();
    // 1024 * 1024 is 1048576 bytes, exactly the limit and still accepted; the second message is
    // one byte longer.
    peer->Send(std::vector<std::uint8_t>(1024 * 1024, 7));
    ASSERT_TRUE(main.RunUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0].size(), 1024u * 1024u);
    peer->Send(std::vector<std::uint8_t>(1024 * 1024 + 1, 7));
    ASSERT_TRUE(main.RunUntil([&] { return Closed(); }));
    // The oversized message must not reach the handler, not even in part.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"open", "error message larger than 1048576 bytes", "close 1009"}));
}

TEST_F(SocketFixture, TheWayThePeerEndsDecidesTheEvents) {
    struct Case {
        const char* name;
        std::function<void(ScriptedServer::Peer&)> end;
        // Whether an error line stands between the open and the close.
        bool error;
        // The expected last event; empty where any close code will do.
        std::string close;
    };
    const std::vector<Case> cases = {
        {"closing handshake", [](ScriptedServer::Peer& p) { p.Close(); }, false, "close 1000"},
        {"dropped connection", [](ScriptedServer::Peer& p) { p.Drop(); }, true, "close 1006"},
        {"bytes that are no frame", [](ScriptedServer::Peer& p) { p.SendRaw(std::vector<std::uint8_t>(16, 0xFF)); }, true, ""},
        {"truncated frame", [](ScriptedServer::Peer& p) { p.SendRaw({0x82, 0x7E, 0x10}); p.Drop(); }, true, "close 1006"},
    };
    server.onSocketOpen = accepted.Recorder();
    for (const auto& c : cases) {
        // Without this the wait below could be satisfied by the previous case's peer, and the case
        // would end a connection that is already gone.
        accepted.Reset();
        events.clear();
        OpenAgainstServer();
        ASSERT_TRUE(main.RunUntil([&] { return accepted.Get() != nullptr; })) << c.name;
        c.end(*accepted.Get());
        ASSERT_TRUE(main.RunUntil([&] { return Closed(); })) << c.name;
        // Three events are open, error and close; two are open and close.
        EXPECT_EQ(events.size(), c.error ? 3u : 2u) << c.name;
        if (c.error) {
            EXPECT_EQ(events[1].rfind("error ", 0), 0u) << c.name;
        }
        if (!c.close.empty()) {
            EXPECT_EQ(events.back(), c.close) << c.name;
        }
        EXPECT_EQ(client->State(), WebSocketState::Closed) << c.name;
        // OpenAgainstServer starts the server again for the next case, so it has to be stopped at
        // the end of each one.
        server.Stop();
        client.reset();
    }
}

TEST_F(SocketFixture, TheSameClientOpensAgainAfterAClose) {
    OpenAgainstServer();
    bool closed = false;
    client->Close([&] { closed = true; });
    // Close returns before the closing handshake is finished; the closed state comes later,
    // through the queue.
    EXPECT_EQ(client->State(), WebSocketState::Closing);
    ASSERT_TRUE(main.RunUntil([&] { return closed; }));
    // The close event is already recorded when Close's own callback runs.
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close 1000"}));
    bool reopened = false;
    client->Connect([&] { reopened = true; });
    ASSERT_TRUE(main.RunUntil([&] { return reopened; }));
    EXPECT_EQ(client->State(), WebSocketState::Open);
    // The count is kept on the server's side and may lag behind the client's opening, so it is
    // waited for rather than read once.
    EXPECT_TRUE(main.RunUntil([&] { return server.SocketsAccepted() == 2; }));
}

TEST_F(SocketFixture, AConnectFromTheCloseHandlerCompletesOnlyOnceTheSocketIsOpenAgain) {
    OpenAgainstServer();
    std::optional<WebSocketState> stateWhenDone;
    bool reconnected = false;
    client->OnClose = [&](int code) {
        events.push_back("close " + std::to_string(code));
        // Only the first close reconnects; a later one would otherwise start yet another
        // connection.
        if (reconnected) return;
        reconnected = true;
        // Stores the state at the moment the callback runs. Connect is called while the close is
        // still being reported, and that close must not complete the new attempt: the value has to
        // be Open, not Closed or Connecting.
        client->Connect([&] { stateWhenDone = client->State(); });
    };
    client->Close();
    ASSERT_TRUE(main.RunUntil([&] { return stateWhenDone.has_value(); }));
    EXPECT_EQ(*stateWhenDone, WebSocketState::Open);
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close 1000", "open"}));
    EXPECT_TRUE(main.RunUntil([&] { return server.SocketsAccepted() == 2; }));
}

TEST_F(SocketFixture, SendingOnASocketThatIsNotOpenReportsNothingSent) {
    // Connect is never called, so the client has no socket; the send's callback must still come,
    // with false.
    MakeClient("ws://127.0.0.1:1/ws");
    std::optional<bool> sent;
    client->Send(Bytes("x"), [&](bool ok) { sent = ok; });
    ASSERT_TRUE(main.RunUntil([&] { return sent.has_value(); }));
    EXPECT_FALSE(*sent);
}

TEST_F(SocketFixture, ABurstOfPushesArrivesCompleteAndInOrderWithABoundedQueue) {
    constexpr int kCount = 10000;
    server.onSocketOpen = [](const std::shared_ptr<ScriptedServer::Peer>& peer) {
        // Each message is its number followed by 200 x's, 201 to 204 bytes long. The 10000
        // together make about 2 MB, some thirty times the queue limit set below.
        for (int i = 0; i < kCount; ++i) peer->Send(Bytes(std::to_string(i) + std::string(200, 'x')));
    };
    WebSocketOptions options;
    options.receiveQueueLimit = 64 * 1024;  // the reader pauses often during the burst
    OpenAgainstServer(options);
    ASSERT_TRUE(main.RunUntil([&] { return messages.size() == kCount; }, 60s));
    for (int i = 0; i < kCount; ++i) {
        const std::string text(messages[i].begin(), messages[i].end());
        // Cutting at the first x gives the number back, "42xxx..." becoming "42", so a lost,
        // repeated or swapped message shows at the first wrong index.
        ASSERT_EQ(text.substr(0, text.find('x')), std::to_string(i));
    }
}

TEST_F(SocketFixture, DestroyingTheClientWithEventsInFlightRunsNoHandler) {
    // Written on the server's thread and read on the main one, hence atomic.
    std::atomic<int> pushes{0};
    server.onSocketOpen = [&](const std::shared_ptr<ScriptedServer::Peer>& peer) {
        for (int i = 0; i < 100; ++i) peer->Send(Bytes("push"));
        pushes = 100;
    };
    OpenAgainstServer();
    ASSERT_TRUE(main.RunUntil([&] { return pushes == 100; }));
    std::this_thread::sleep_for(50ms);  // let the frames be queued for the main thread
    // The queue is not pumped during the sleep, so whatever arrived meanwhile is still waiting
    // when the client is destroyed.
    const auto before = messages.size();
    client.reset();
    // Runs the leftover work, which must notice that its client is gone and call no handler.
    main.RunFor(100ms);
    EXPECT_EQ(messages.size(), before);
}

TEST_F(SocketFixture, AHandlerMayDestroyTheClient) {
    server.onSocketMessage = [](const std::shared_ptr<ScriptedServer::Peer>& peer, std::vector<std::uint8_t>) {
        // Ten replies, so that others are queued or on their way when the first one's handler
        // destroys the client.
        for (int i = 0; i < 10; ++i) peer->Send(Bytes("push"));
    };
    OpenAgainstServer();
    int seen = 0;
    client->OnMessage = [&](std::vector<std::uint8_t>) {
        ++seen;
        // This destroys the client while it is calling this very handler, so nothing after it may
        // touch the client.
        client.reset();
    };
    client->Send(Bytes("go"));
    ASSERT_TRUE(main.RunUntil([&] { return seen > 0; }));
    main.RunFor(100ms);
    EXPECT_EQ(seen, 1);
}

// The peer reads nothing, so a large message is still being written when the peer drops the
// connection: the socket closes under the write, and before the close each sender hears, once,
// that its message did not go out, the one being written and the one queued behind it.
TEST_F(SocketFixture, AConnectionLostInTheMiddleOfAWriteReportsEveryQueuedMessageNotSent) {
    server.readAfterUpgrade = false;
    server.onSocketOpen = accepted.Recorder();
    OpenAgainstServer();
    ASSERT_TRUE(main.RunUntil([&] { return accepted.Get() != nullptr; }));
    // One entry per callback call, so a sender told twice would show up as a third entry.
    std::vector<bool> sent;
    // 64 << 20 is 67108864 bytes, far more than the socket buffers take while nobody reads, so the
    // write cannot finish.
    client->Send(std::vector<std::uint8_t>(64 << 20, 0x5A), [&](bool ok) { sent.push_back(ok); });
    client->Send(Bytes("behind"), [&](bool ok) { sent.push_back(ok); });
    // Gives the write time to start and to stall before the connection is dropped.
    main.RunFor(100ms);
    accepted.Get()->Drop();
    ASSERT_TRUE(main.RunUntil([&] { return Closed(); }, 30s));
    EXPECT_EQ(sent, (std::vector<bool>{false, false}));
    // Pumps on after the close to catch a callback that comes late or a second time.
    main.RunFor(100ms);
    EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
}  // namespace scmj::testing
