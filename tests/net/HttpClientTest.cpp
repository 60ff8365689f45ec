/*
 * Checks an HTTP client end to end over real local sockets. A test scripts the server's answer,
 * starts the server, sends a request and then reads back both the delivered result and what the
 * server recorded. The client posts its results into a MainThreadQueue, and they run only while
 * the test thread drains that queue, so a test must keep running the queue to see a callback.
 * Limits and cancellation are checked with short real delays.
 */
#include "engine/HttpClient.h"

#include "MainThreadQueue.h"
#include "ScriptedServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace scmj::testing {
namespace {

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResult;

struct HttpFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the client goes first, while the queue its poster
    // points to and the server still exist. Keep the client last.
    MainThreadQueue main;
    ScriptedServer server;
    std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>(main.Poster());

    // Turns the asynchronous Send into a blocking call. The callback runs inside RunUntil on the
    // test thread, so the local result needs no lock.
    HttpResult Fetch(HttpRequest request, std::chrono::milliseconds limit = 10s) {
        std::optional<HttpResult> result;
        client->Send(std::move(request), [&](HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(main.RunUntil([&] { return result.has_value(); }, limit));
        // After a missed limit this gives a default result, so the test goes on to its own
        // expectations instead of throwing on an empty optional.
        return result.value_or(HttpResult{});
    }

    HttpRequest Get(const std::string& target) {
        HttpRequest request;
        request.url = server.HttpBase() + target;
        request.headers = {{"Accept", "application/msgpack"}};
        return request;
    }
};

TEST_F(HttpFixture, AGetSendsOnlyTheGivenHeaderAndDeliversTheAnswer) {
    server.onHttp = [](const ScriptedServer::HttpExchange&) { return ScriptedServer::HttpReply{200, "body"}; };
    server.Start();
    const HttpResult result = Fetch(Get("/api/v1/profile?token=t"));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(std::string(result.body.begin(), result.body.end()), "body");
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/api/v1/profile?token=t");
    // The recorded header names are looked up in lower case although the request wrote "Accept".
    EXPECT_EQ(seen[0].headers.at("accept"), "application/msgpack");
    // Fails on a header the client adds by itself, such as a user agent. Host is allowed because
    // HTTP/1.1 requires it.
    for (const auto& [name, value] : seen[0].headers) EXPECT_TRUE(name == "host" || name == "accept") << name;
}

TEST_F(HttpFixture, APostSendsItsFormEncodedAndAnAbsentFormAsAnEmptyBody) {
    server.Start();
    HttpRequest request = Get("/api/v1/login/phone");
    request.method = HttpRequest::Method::Post;
    // The values hold characters with a meaning in form encoding. In the expected body "+" becomes
    // %2B, "&" %26 and "=" %3D, while a space becomes %20 and not "+".
    request.form = std::vector<std::pair<std::string, std::string>>{{"phone", "+86 138&x=1"}, {"code", "12 34"}};
    EXPECT_TRUE(Fetch(request).success);
    // An absent form must still announce a body of length 0, not leave the length out.
    request.form.reset();
    EXPECT_TRUE(Fetch(request).success);
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "phone=%2B86%20138%26x%3D1&code=12%2034");
    EXPECT_EQ(seen[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[1].body, "");
    EXPECT_EQ(seen[1].headers.at("content-length"), "0");
}

TEST_F(HttpFixture, AnErrorStatusFailsButKeepsItsBody) {
    server.onHttp = [](const ScriptedServer::HttpExchange& exchange) {
        return ScriptedServer::HttpReply{exchange.target == "/empty" ? 503 : 500,
                                         exchange.target == "/empty" ? "" : "explained"};
    };
    server.Start();
    const HttpResult withBody = Fetch(Get("/body"));
    EXPECT_FALSE(withBody.success);
    EXPECT_EQ(withBody.status, 500);
    EXPECT_EQ(std::string(withBody.body.begin(), withBody.body.end()), "explained");
    const HttpResult empty = Fetch(Get("/empty"));
    EXPECT_FALSE(empty.success);
    EXPECT_EQ(empty.status, 503);
    EXPECT_TRUE(empty.body.empty());
}

// Each case breaks one limit, except /exact, which shows that a body of exactly 1024 bytes is
// still accepted.
TEST_F(HttpFixture, EachLimitEndsTheTransferAsFailed) {
    server.onHttp = [&](const ScriptedServer::HttpExchange& exchange) {
        ScriptedServer::HttpReply reply;
        if (exchange.target == "/big") reply.body = std::string(2048, 'b');
        // A chunked answer has no Content-Length, so the limit has to be enforced on the bytes as
        // they arrive.
        if (exchange.target == "/big-chunked") {
            reply.body = std::string(2048, 'b');
            reply.chunked = true;
        }
        if (exchange.target == "/exact") reply.body = std::string(1024, 'b');
        if (exchange.target == "/silent") reply.answer = false;
        if (exchange.target == "/loop") {
            reply.status = 302;
            reply.location = server.HttpBase() + "/loop";
        }
        // A redirect must not lead out of HTTP, even when redirects are still left to follow.
        if (exchange.target == "/to-file") {
            reply.status = 302;
            reply.location = "file:///etc/hostname";
        }
        return reply;
    };
    server.Start();
    struct Case {
        const char* target;
        bool success;
    };
    for (const Case c : {Case{"/exact", true}, Case{"/big", false}, Case{"/big-chunked", false},
                         Case{"/silent", false}, Case{"/loop", false}, Case{"/to-file", false}}) {
        HttpRequest request = Get(c.target);
        request.maxBodyBytes = 1024;
        // Ends /silent well before the 10 s watchdog in Fetch, so the failure comes from the
        // client and not from the test.
        request.timeout = 500ms;
        request.maxRedirects = 3;
        const HttpResult result = Fetch(request);
        EXPECT_EQ(result.success, c.success) << c.target << " " << result.error;
        if (!c.success) {
            // An oversized or unanswered transfer must not hand over a partial body. The two
            // redirect cases may keep what came with the 302.
            EXPECT_TRUE(result.body.empty() || result.status == 302) << c.target;
            EXPECT_FALSE(result.error.empty()) << c.target;
        }
    }
    // The redirect loop stopped at the limit: the first request and three redirects.
    int loops = 0;
    for (const auto& seen : server.Requests()) loops += seen.target == "/loop";
    EXPECT_EQ(loops, 4);
}

// Covers the scheme of the first URL, where the /to-file case above covers a redirect target. No
// server is needed.
TEST_F(HttpFixture, OnlyHttpAndHttpsAreSpoken) {
    HttpRequest request;
    request.url = "file:///etc/hostname";
    const HttpResult result = Fetch(request);
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpFixture, AConnectThatGetsNoAnswerEndsAfterTheConnectTimeout) {
    // A listener whose backlog is full drops further connection attempts without an answer.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the kernel picks a free one. getsockname reads it back for the fillers
    // and the URL.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise stall the test
        // itself.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    // Gives the fillers time to occupy the queue before the client tries to connect.
    std::this_thread::sleep_for(100ms);
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    request.connectTimeout = 300ms;
    // Far above the 5 s checked below, so only the 300 ms connect limit can make the request fail
    // in time.
    request.timeout = 20s;
    const auto start = std::chrono::steady_clock::now();
    const HttpResult result = Fetch(request);
    EXPECT_FALSE(result.success);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    for (const int filler : fillers) ::close(filler);
    ::close(listener);
}

// The slow request is sent first but answered 400 ms later. The fast one can finish first only if
// the transfers do not wait for each other.
TEST_F(HttpFixture, ManyTransfersRunAtOnce) {
    server.onHttp = [](const ScriptedServer::HttpExchange& exchange) {
        ScriptedServer::HttpReply reply{200, exchange.target};
        reply.delay = exchange.target == "/slow" ? 400ms : 0ms;
        return reply;
    };
    server.Start();
    std::vector<std::string> order;
    for (const char* target : {"/slow", "/fast"})
        client->Send(Get(target), [&](HttpResult r) { order.emplace_back(r.body.begin(), r.body.end()); });
    ASSERT_TRUE(main.RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"/fast", "/slow"}));
}

TEST_F(HttpFixture, DestroyingTheClientCancelsWithoutCallingBack) {
    server.onHttp = [](const ScriptedServer::HttpExchange&) {
        ScriptedServer::HttpReply reply;
        reply.delay = 300ms;
        return reply;
    };
    server.Start();
    bool called = false;
    client->Send(Get("/slow"), [&](HttpResult) { called = true; });
    // Lets the request get under way, so the reset hits a running transfer.
    main.RunFor(50ms);
    client.reset();
    // Runs well past the 300 ms delay, so a callback that survived the reset would show up here.
    main.RunFor(500ms);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace scmj::testing
