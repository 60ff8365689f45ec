/*
 * Drives a real Connection against a scripted server on the local machine and checks what the
 * client does with answers, pushes, error frames, lost sockets and tokens. A test opens the
 * connection, sends pings or pushes frames, and steps the frame loop until a result or a log line
 * shows up. The server calls its handlers on its own thread, so state shared with them is kept
 * under a mutex. Answers find their request by sequence number; frames that match none go to the
 * handlers of their type.
 */
#include "ClientNetFixture.h"

#include "net/URI.h"

#include <regex>

namespace scmj::testing {
namespace {

using namespace std::chrono_literals;
using Peer = ScriptedServer::Peer;

// A game server scripted per test: requests reach `onRequest` decoded, pushes go to the last peer.
struct ConnectionTest : ClientNetFixture {
    // Guards peer and requests, which the server thread writes and the test reads. onRequest is
    // read under it too, and tests replace it before Open starts the server.
    std::mutex peerMutex;
    std::shared_ptr<Peer> peer;
    std::vector<Message> requests;
    // By default a ping gets its own time back under its own sequence number, and other requests
    // get no answer.
    std::function<void(Peer&, const Message&)> onRequest = [](Peer& to, const Message& request) {
        if (request.msgType == Message::Type::PING_REQ)
            to.Send(wire::EncodeFrame(*request.seq, Message::Type::PING_RESP,
                                      PingResp{wire::DecodePayload<PingReq>(request)->time}));
    };
    std::unique_ptr<Connection> connection;

    ConnectionTest() {
        server.onSocketOpen = [this](const std::shared_ptr<Peer>& opened) {
            // A reconnect replaces the peer, so later pushes go to the new socket.
            std::lock_guard lock(peerMutex);
            peer = opened;
        };
        server.onSocketMessage = [this](const std::shared_ptr<Peer>& from, std::vector<uint8_t> bytes) {
            const Message request = wire::UnwrapFrame(bytes).message;
            // The function is copied under the lock and called after its release. Called inside,
            // an answer that used CurrentPeer or Requests would deadlock, since the mutex is not
            // recursive.
            std::function<void(Peer&, const Message&)> answer;
            {
                std::lock_guard lock(peerMutex);
                requests.push_back(request);
                answer = onRequest;
            }
            answer(*from, request);
        };
    }

    // The server's thread calls into the members above: it stops before they go.
    ~ConnectionTest() override {
        connection.reset();
        // The base destructor stops the server as well, but it runs after the members of this
        // class are destroyed, which is too late for callbacks that use them.
        server.Stop();
    }

    // The returned shared pointer keeps the peer alive for the caller even if a reconnect replaces
    // it meanwhile.
    std::shared_ptr<Peer> CurrentPeer() {
        std::lock_guard lock(peerMutex);
        return peer;
    }

    std::vector<Message> Requests() {
        std::lock_guard lock(peerMutex);
        return requests;
    }

    // Sets both copies of the token and marks the stored one as read, so the connection starts
    // with a token and need not fetch one first.
    void Open(const std::string& token = "tok") {
        StartServer();
        HttpManager::Token = MajHttp::localToken = token;
        MajHttp::hadReadedDisk = true;
        connection = std::make_unique<Connection>();
        connection->Start();
        // IsOpen alone is not enough: the client may see the socket open before the server thread
        // has stored the peer, and Push would then use a null pointer. A failed assertion here
        // ends this method, not the calling test.
        ASSERT_TRUE(Pump([&] { return connection->IsOpen() && CurrentPeer(); }));
    }

    // With an empty seq the frame is a push for the handlers of its type. With a number it poses
    // as the answer to that request.
    template <typename T>
    void Push(Message::Type type, const T& record, std::string seq = "") {
        CurrentPeer()->Send(wire::EncodeFrame(std::move(seq), type, record));
    }

    // Sends a ping whose answer lands in `result` (code, time).
    void Ping(int32_t time, std::vector<std::pair<int32_t, int32_t>>& results, float limit = 1.0f) {
        // Spawn does not wait for the answer, so results must outlive the request. A missing
        // response is stored as -1, so a failure reads as (code, -1).
        engine::Spawn(connection->Send<PingReq, PingResp>(
            Message::Type::PING_REQ, PingReq{time},
            [&results](int32_t code, std::optional<PingResp> resp) { results.emplace_back(code, resp ? resp->time : -1); },
            limit));
    }
};

TEST_F(ConnectionTest, RequestsCarrySequenceNumbersFromOneThatContinueAfterAReconnect) {
    Open();
    EXPECT_EQ(server.SocketTargets().front(), "/ws/v1?token=tok");
    std::vector<std::pair<int32_t, int32_t>> results;
    Ping(5, results);
    ASSERT_TRUE(Pump([&] { return results.size() == 1; }));
    EXPECT_EQ(results[0], std::make_pair(0, 5));
    CurrentPeer()->Drop();
    ASSERT_TRUE(Pump([&] { return CountLines("Connection closed!") == 1; }));
    // The second accepted socket proves a new connection, and IsOpen that the client can use it,
    // so the next ping is not sent into a closed socket.
    ASSERT_TRUE(Pump([&] { return server.SocketsAccepted() == 2 && connection->IsOpen(); }));
    Ping(6, results);
    ASSERT_TRUE(Pump([&] { return results.size() == 2; }));
    const auto seen = Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].seq, "1");
    // The numbering goes on across sockets, so an answer to an older request cannot match a newer
    // one.
    EXPECT_EQ(seen[1].seq, "2");
    EXPECT_EQ(server.SocketTargets(), (std::vector<std::string>{"/ws/v1?token=tok", "/ws/v1?token=tok"}));
}

TEST_F(ConnectionTest, ResponsesInReverseOrderReachTheirOwnRequests) {
    std::vector<Message> held;
    onRequest = [&](Peer& to, const Message& request) {
        held.push_back(request);  // server thread only
        // Nothing is answered until both requests are in, and then the newer goes first. If
        // answers were matched by arrival, first would get 20 instead of 10.
        if (held.size() < 2) return;
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            to.Send(wire::EncodeFrame(*it->seq, Message::Type::PING_RESP,
                                      PingResp{wire::DecodePayload<PingReq>(*it)->time * 10}));
    };
    Open();
    std::vector<std::pair<int32_t, int32_t>> first, second;
    Ping(1, first);
    Ping(2, second);
    ASSERT_TRUE(Pump([&] { return first.size() == 1 && second.size() == 1; }));
    EXPECT_EQ(first[0], std::make_pair(0, 10));
    EXPECT_EQ(second[0], std::make_pair(0, 20));
}

TEST_F(ConnectionTest, AResponseAfterTheLimitEndsTheRequestWith50000OnceAndFindsNoHandler) {
    onRequest = [](Peer&, const Message&) {};
    Open();
    std::vector<std::pair<int32_t, int32_t>> results;
    Ping(5, results);
    ASSERT_TRUE(Pump([&] { return Requests().size() == 1; }));
    // 1.2 s of frame time passes the ping's limit of 1 s while the server stays silent.
    StepFor(1.2f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::make_pair(50000, -1));
    // Sequence number 1 belongs to the request that has just ended. Its entry is gone, so the
    // answer is logged and adds no second result.
    Push(Message::Type::PING_RESP, PingResp{5}, "1");
    ASSERT_TRUE(Pump([&] { return CountLines("OnMessage Error: CB Not found, (type=PING_RESP, seq=1)") == 1; }));
    EXPECT_EQ(results.size(), 1u);
    // The same late answer goes to a handler of its type, if there is one.
    std::vector<int32_t> notified;
    connection->RegistNotify<PingResp>(Message::Type::PING_RESP,
                                       [&](int32_t code, std::optional<PingResp>) { notified.push_back(code); });
    Push(Message::Type::PING_RESP, PingResp{5}, "1");
    ASSERT_TRUE(Pump([&] { return notified.size() == 1; }));
}

TEST_F(ConnectionTest, ARequestSentWhileTheSocketIsClosedEndsWith50000) {
    StartServer();
    const auto port = server.Port();
    // Starting the server sets the base URLs to a real port; stopping it leaves nothing listening
    // there, so connecting fails.
    server.Stop();
    HttpManager::Token = MajHttp::localToken = "tok";
    MajHttp::hadReadedDisk = true;
    connection = std::make_unique<Connection>();
    connection->Start();
    std::vector<std::pair<int32_t, int32_t>> results;
    Ping(1, results);
    // The request has to end by its own limit instead of waiting for a connection that may not
    // come.
    StepFor(1.1f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, 50000);
    EXPECT_GT(port, 0);
}

TEST_F(ConnectionTest, AnErrorFrameEndsThePendingRequestWithTheServersCode) {
    onRequest = [](Peer& to, const Message& request) {
        to.Send(wire::EncodeFrame(*request.seq, Message::Type::ERROR, Error{4004, std::string("no such season")}));
    };
    Open();
    std::vector<std::pair<int32_t, int32_t>> results;
    Ping(1, results);
    ASSERT_TRUE(Pump([&] { return results.size() == 1; }));
    EXPECT_EQ(results[0], std::make_pair(4004, -1));
    EXPECT_EQ(CountLines("OnMessage MessageError 4004: no such season"), 1);
    // Stepping past the limit shows that the timeout does not report the same request a second
    // time.
    StepFor(1.2f);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(ConnectionTest, AnErrorFrameWithoutAUsableCodeStillEndsTheRequestOnceWithANonZeroCode) {
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> payload;
    };
    // None of these gives the client an error code to pass on. Code 0 is among them because 0
    // means success to a callback, so a failed request would look like a good one.
    const std::vector<Case> cases = {
        {"no payload", std::nullopt},
        {"nil payload", std::vector<uint8_t>{0xC0}},
        {"code 0", wire::Encode(Error{0, std::string("odd")})},
        {"no Error record", std::vector<uint8_t>{0xA1, 'x'}},
    };
    // The test moves current on while the server thread reads it, so both take this lock.
    std::mutex casesMutex;
    std::size_t current = 0;
    onRequest = [&](Peer& to, const Message& request) {
        std::lock_guard lock(casesMutex);
        Message error{request.seq, Message::Type::ERROR, cases[current].payload};
        to.Send(wire::Encode(error));
    };
    Open();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        {
            std::lock_guard lock(casesMutex);
            current = i;
        }
        std::vector<std::pair<int32_t, int32_t>> results;
        Ping(1, results);
        ASSERT_TRUE(Pump([&] { return results.size() == 1; })) << cases[i].name;
        EXPECT_EQ(results[0], std::make_pair(Connection::ERROR_WITHOUT_CODE, -1)) << cases[i].name;
        StepFor(1.2f);
        EXPECT_EQ(results.size(), 1u) << cases[i].name;
    }
    // If the constant were 0, the comparisons above would accept a result that reads as success.
    EXPECT_NE(Connection::ERROR_WITHOUT_CODE, 0);
}

TEST_F(ConnectionTest, HandlerChainsRunInOrderSurviveAThrowAndGoWithRemoveNotify) {
    Open();
    std::vector<std::string> calls;
    connection->RegistNotify<NDebugLog>(Message::Type::N_DEBUG_LOG, [&](int32_t, std::optional<NDebugLog> log) {
        calls.push_back("first " + log->log.value_or(""));
        // Text "a" throws a std::exception and "b" an int, so both kinds of failure are covered.
        // The second handler has to run after either.
        if (log->log == "a") throw std::runtime_error("handler failed");
        throw 7;  // no std::exception: caught all the same
    });
    connection->RegistNotify<NDebugLog>(Message::Type::N_DEBUG_LOG, [&](int32_t, std::optional<NDebugLog> log) {
        calls.push_back("second " + log->log.value_or(""));
    });
    Push(Message::Type::N_DEBUG_LOG, NDebugLog{std::string("g"), std::string("a")});
    Push(Message::Type::N_DEBUG_LOG, NDebugLog{std::string("g"), std::string("b")});
    ASSERT_TRUE(Pump([&] { return calls.size() == 4; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"first a", "second a", "first b", "second b"}));
    EXPECT_EQ(CountLines("Connection Notify: Message.Type(N_DEBUG_LOG), NDebugLog, Error: handler failed"), 1);
    EXPECT_EQ(CountLines("Connection Notify: Message.Type(N_DEBUG_LOG), NDebugLog, Error: an unknown error"), 1);
    // This removes the whole chain of the type, so the next push finds no handler and the count of
    // calls stays at 4.
    connection->RemoveNotify(Message::Type::N_DEBUG_LOG);
    Push(Message::Type::N_DEBUG_LOG, NDebugLog{std::string("g"), std::string("c")});
    ASSERT_TRUE(Pump([&] { return CountLines("OnMessage Error: CB Not found, (type=N_DEBUG_LOG, seq=)") == 1; }));
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(ConnectionTest, BadFramesAreLoggedAndDroppedAndLaterFramesStillArriveInOrder) {
    Open();
    std::vector<std::string> logs;
    connection->RegistNotify<NDebugLog>(Message::Type::N_DEBUG_LOG, [&](int32_t, std::optional<NDebugLog> log) {
        logs.push_back(log->log.value_or(""));
    });
    const auto good = [](const char* text) {
        return wire::EncodeFrame("", Message::Type::N_DEBUG_LOG, NDebugLog{std::string("g"), std::string(text)});
    };
    auto truncated = good("cut");
    truncated.resize(truncated.size() / 2);
    auto peerNow = CurrentPeer();
    peerNow->Send(good("1"));
    peerNow->Send(truncated);
    peerNow->Send({0xC1, 0xC1, 0xC1});
    peerNow->Send({});
    Message notARecord;
    notARecord.seq = "";
    notARecord.msgType = Message::Type::N_DEBUG_LOG;
    notARecord.Payload = std::vector<uint8_t>{0xA1, 'x'};  // a string where a record belongs
    peerNow->Send(wire::Encode(notARecord));
    peerNow->Send(good("2"));
    // The good frame "2" was sent last on the same socket, so its arrival shows that the bad ones
    // before it have been dealt with.
    ASSERT_TRUE(Pump([&] { return logs.size() == 2; }));
    EXPECT_EQ(logs, (std::vector<std::string>{"1", "2"}));
    // The cut frame, the three bytes and the empty frame fail as messages. The fourth bad one is a
    // valid message with the wrong payload, so it gets further and fails on the way to the
    // handler, with the other log line.
    EXPECT_EQ(CountLines("that is no Message"), 3);
    EXPECT_EQ(CountLines("Connection Notify: Message.Type(N_DEBUG_LOG), NDebugLog, Error: "), 1);
    EXPECT_TRUE(connection->IsOpen());
}

TEST_F(ConnectionTest, ABurstOfTenThousandPushesIsDispatchedInOrder) {
    Open();
    std::vector<int32_t> turns;
    connection->RegistNotify<NBankrupt>(Message::Type::N_BANKRUPT, [&](int32_t code, std::optional<NBankrupt> push) {
        if (code == 0) turns.push_back(push->turn);
    });
    auto peerNow = CurrentPeer();
    for (int32_t i = 0; i < 10000; ++i) {
        NBankrupt push;
        push.gameId = "g";
        push.turn = i;
        peerNow->Send(wire::EncodeFrame("", Message::Type::N_BANKRUPT, push));
    }
    // The burst gets 60 s of real time instead of the usual 15.
    ASSERT_TRUE(Pump([&] { return turns.size() == 10000; }, 1.0f / 60, 60s));
    // Stops at the first mismatch, since one lost push would shift all the values after it.
    for (int32_t i = 0; i < 10000; ++i) ASSERT_EQ(turns[i], i);
}

TEST_F(ConnectionTest, AKilledServerIsRetriedEveryOneAndAHalfSecondsWithTheSameUrlUntilItIsBack) {
    // The ping stays unanswered so that it is still pending when the server stops.
    onRequest = [](Peer&, const Message&) {};
    Open();
    std::vector<std::pair<int32_t, int32_t>> results;
    Ping(1, results);
    ASSERT_TRUE(Pump([&] { return Requests().size() == 1; }));
    server.Stop();
    ASSERT_TRUE(Pump([&] { return CountLines("Connection closed!") == 1; }));
    const double closedAt = loop.Time();
    // A request that loses its socket ends with the same 50000 as one that times out.
    ASSERT_TRUE(Pump([&] { return results.size() == 1; }));
    EXPECT_EQ(results[0].first, 50000);
    // Each failed attempt ends in another close, 1.5 s (plus the attempt) after the last.
    ASSERT_TRUE(Pump([&] { return CountLines("Connection closed!") == 4; }));
    const double attempts = loop.Time() - closedAt;
    // Three more closes at 1.5 s each make at least 4.5 s. The upper bound leaves 0.5 s per
    // attempt for the connecting itself.
    EXPECT_GE(attempts, 4.5);
    EXPECT_LT(attempts, 6.0);
    // The base URLs are not set again, so the server has to come back on the same port for the
    // client to find it.
    server.Start();
    const double backAt = loop.Time();
    ASSERT_TRUE(Pump([&] { return connection->IsOpen(); }));
    EXPECT_LT(loop.Time() - backAt, 3.0);
    for (const auto& target : server.SocketTargets()) EXPECT_EQ(target, "/ws/v1?token=tok");
    // Attempts made while the server was down never reached it, so it has seen just the first
    // socket and the last.
    EXPECT_EQ(server.SocketTargets().size(), 2u);
}

TEST_F(ConnectionTest, WithoutATokenItFetchesOneBackingOffOneTwoAndFourSeconds) {
    std::mutex mutex;
    int answered = 0;
    server.onHttp = [&](const ScriptedServer::HttpExchange&) {
        std::lock_guard lock(mutex);
        // The first three requests get a refusal without data and the fourth a token, which makes
        // three waits.
        if (++answered <= 3) return ScriptedServer::HttpReply(200, Body(HttpMessage{9, std::string("busy"), std::nullopt}));
        return ScriptedServer::HttpReply(200, Answer(TokenResp{std::string("minted"), std::string("2099-01-01T00:00:00Z")}));
    };
    // The back-off is measured in frame time on the client, from a refused answer to the next
    // request, so that a slow machine's loopback round trips do not count.
    std::vector<double> refusedAt, askedAt;
    // This capture runs beside the fixture's own, which keeps the text of a line but not the frame
    // time at which it was logged.
    engine::Log::Capture times{[&](spdlog::level::level_enum, const std::string& line) {
        if (line.find("/api/v1/login/mock") == std::string::npos) return;
        if (line.find("GET ReqKey:") != std::string::npos) askedAt.push_back(loop.Time());
        if (line.find("no data") != std::string::npos) refusedAt.push_back(loop.Time());
    }};
    StartServer();
    MajHttp::hadReadedDisk = true;
    connection = std::make_unique<Connection>();
    connection->Start();
    ASSERT_TRUE(Pump([&] { return connection->IsOpen(); }));
    ASSERT_EQ(askedAt.size(), 4u);
    ASSERT_EQ(refusedAt.size(), 3u);
    const double waits[] = {1, 2, 4};
    const double frame = 1.0 / 60;
    for (int i = 0; i < 3; ++i) {
        // Request i + 1 follows refusal i, so the difference is the wait between them. Half a
        // frame below allows for rounding in the summed frame times, and three frames above, 0.05
        // s, for the steps from the end of the wait to the request.
        EXPECT_GE(askedAt[i + 1] - refusedAt[i], waits[i] - frame / 2) << i;
        EXPECT_LE(askedAt[i + 1] - refusedAt[i], waits[i] + 3 * frame) << i;
    }
    const std::regex id("/api/v1/login/mock\\?id=auto_[0-9]{1,6}");
    for (const auto& request : server.Requests()) EXPECT_TRUE(std::regex_match(request.target, id)) << request.target;
    for (int n = 0; n < 3; ++n) EXPECT_EQ(CountLines("登录失败 5001 数据解析失败，2s后重试" + std::to_string(n)), 1);
    EXPECT_EQ(server.SocketTargets(), std::vector<std::string>{"/ws/v1?token=minted"});
    EXPECT_EQ(HttpManager::Token, "minted");
}

TEST_F(ConnectionTest, HandlersOfAClosedSceneDoNotRun) {
    Open();
    auto scene = std::make_unique<engine::Scope>("scene");
    auto* calls = new int(0);  // freed with the scene: ASan reports any later use
    {
        // What is registered while this object lives belongs to the scene, although the connection
        // itself outlives the scene.
        engine::Scope::Use use(*scene);
        connection->RegistNotify<NDebugLog>(Message::Type::N_DEBUG_LOG,
                                            [calls](int32_t, std::optional<NDebugLog>) { ++*calls; });
    }
    scene.reset();
    delete calls;
    Push(Message::Type::N_DEBUG_LOG, NDebugLog{});
    std::vector<std::pair<int32_t, int32_t>> results;
    // The ping is a marker: its answer is sent after the push on the same socket, so once it is
    // in, the push has been handled too.
    Ping(1, results);
    ASSERT_TRUE(Pump([&] { return results.size() == 1; }));
}

TEST_F(ConnectionTest, ARequestOfAClosedSceneIsAnsweredButItsCallbackDoesNotRun) {
    onRequest = [](Peer&, const Message&) {};
    Open();
    auto scene = std::make_unique<engine::Scope>("scene");
    auto* calls = new int(0);  // freed with the scene: ASan reports any later use
    {
        engine::Scope::Use use(*scene);
        engine::Spawn(connection->Send<PingReq, PingResp>(
            Message::Type::PING_REQ, PingReq{1}, [calls](int32_t, std::optional<PingResp>) { ++*calls; }, 1.0f));
    }
    ASSERT_TRUE(Pump([&] { return Requests().size() == 1; }));
    // The scene goes while the request is still pending, so the answer meets an entry whose
    // callback may no longer run.
    scene.reset();
    delete calls;
    Push(Message::Type::PING_RESP, PingResp{1}, "1");
    // The emptied dictionary shows that the answer was matched to its request. Stepping past the
    // limit then checks that no timeout touches the freed counter either.
    ASSERT_TRUE(Pump([&] { return connection->_MessageRespCbDic.empty(); }));
    StepFor(1.2f);
    EXPECT_EQ(CountLines("CB Not found"), 0);
}

TEST_F(ConnectionTest, AfterQuitNothingReconnectsAndASecondConnectionStaysIdle) {
    Open();
    Connection second;
    second.Start();
    // One connection is live at a time: the second Start leaves the first as Instance.
    EXPECT_FALSE(second.IsLive());
    EXPECT_EQ(Connection::Instance, connection.get());
    engine::Task<void> quit = connection->Quit();
    ASSERT_TRUE(Pump([&] { return quit.IsDone(); }));
    EXPECT_EQ(connection->websocket, nullptr);
    // 3 s is twice the retry delay of 1.5 s, so a leftover retry would have raised the count of
    // accepted sockets to 2.
    StepFor(3.0f);
    EXPECT_EQ(server.SocketsAccepted(), 1);
}

TEST_F(ConnectionTest, NoLogLineCarriesTheToken) {
    // The characters +, / and = are escaped in the URL, so this token has a raw and an encoded
    // form, and the search below covers both.
    const std::string minted = "SECRET-mint+token/1=";
    const std::string refreshed = "SECRET-refresh-token-2";
    server.onHttp = [&](const ScriptedServer::HttpExchange& exchange) {
        // rfind from position 0 tests for a prefix. Refresh requests get the second token, so its
        // arrival proves that a refresh took place.
        const bool refresh = exchange.target.rfind(URI::RefreshToken, 0) == 0;
        return ScriptedServer::HttpReply(
            200, Answer(TokenResp{refresh ? refreshed : minted, std::string("2099-01-01T00:00:00Z")}));
    };
    StartServer();
    MajHttp::hadReadedDisk = true;
    connection = std::make_unique<Connection>();
    connection->Start();
    ASSERT_TRUE(Pump([&] { return connection->IsOpen(); }));
    EXPECT_EQ(server.SocketTargets().front(), "/ws/v1?token=SECRET-mint%2Btoken%2F1%3D");
    // A later process start: the stored token has more than 8 hours left, so it is refreshed.
    MajHttp::hadReadedDisk = false;
    MajHttp::ReadStorage(minted, "2099-01-01T00:00:00Z");
    EXPECT_TRUE(MajHttp::CheckToken());
    ASSERT_TRUE(Pump([&] { return HttpManager::Token == refreshed; }));
    const auto lines = Lines();
    // With hardly any lines captured, the loop below would pass without checking much.
    EXPECT_GT(lines.size(), 5u);
    for (const auto& line : lines) {
        for (const std::string& secret : {minted, refreshed, std::string("SECRET-mint%2Btoken%2F1%3D")})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // The shared prefix also catches a token that was cut short or escaped in some other way.
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }
    // The address is still logged, with *** where the token stood.
    EXPECT_EQ(CountLines("Connection opening ws://127.0.0.1:" + std::to_string(server.Port()) + "/ws/v1?token=***"), 1);
}

}  // namespace
}  // namespace scmj::testing
