/*
 * Checks that secure sockets and HTTPS transfers succeed only when the server's certificate is
 * both trusted and issued for the host in the URL. Both tests run the same cases against one local
 * TLS server. Client callbacks are delivered through the main queue, so each test pumps it until
 * the result is in.
 */
#include "engine/HttpClient.h"
#include "engine/WebSocketClient.h"

#include "MainThreadQueue.h"
#include "TlsTestServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace scmj::testing {
namespace {

// Peers are trusted only with a valid certificate for the name that was asked for.
struct TlsVerificationTest : ::testing::Test {
    TempFolder folder;
    // Must follow folder, since members are built in order and the server writes its certificate
    // there.
    TlsTestServer server{folder.Path()};
    MainThreadQueue main;

    struct Case {
        const char* name;
        std::string host;
        bool trustCertificate;
        bool succeeds;
    };
    std::vector<Case> Cases() const {
        // All rows reach the same server. The second differs from the first only in the host name,
        // the third only in trust, so each failure has a single cause.
        return {
            {"trusted certificate for the name", "localhost", true, true},
            {"trusted certificate for another name", "127.0.0.1", true, false},
            {"certificate nobody vouches for", "localhost", false, false},
        };
    }
};

TEST_F(TlsVerificationTest, ASecureSocketOpensOnlyToAVerifiedPeer) {
    for (const auto& c : Cases()) {
        engine::WebSocketOptions options;
        if (c.trustCertificate) options.caFile = server.Certificate().string();
        engine::WebSocketClient client("wss://" + c.host + ":" + std::to_string(server.Port()) + "/ws/v1",
                                       main.Poster(), options);
        // Records the order of the callbacks as well as which ones ran.
        std::vector<std::string> events;
        client.OnOpen = [&] { events.push_back("open"); };
        client.OnError = [&](const std::string&) { events.push_back("error"); };
        client.OnClose = [&](int) { events.push_back("close"); };
        bool done = false;
        client.Connect([&] { done = true; });
        // Connect's callback fires on failure too, so the wait ends in every case. Stopping here
        // on a timeout avoids comparing an incomplete list.
        ASSERT_TRUE(main.RunUntil([&] { return done; })) << c.name;
        // A refused peer must give an error followed by a close, and never an open.
        const std::vector<std::string> expected =
            c.succeeds ? std::vector<std::string>{"open"} : std::vector<std::string>{"error", "close"};
        EXPECT_EQ(events, expected) << c.name;
    }
}

TEST_F(TlsVerificationTest, AnHttpsTransferSucceedsOnlyWithAVerifiedPeer) {
    for (const auto& c : Cases()) {
        engine::HttpClient client(main.Poster(), c.trustCertificate ? server.Certificate().string() : std::string());
        engine::HttpRequest request;
        request.url = "https://" + c.host + ":" + std::to_string(server.Port()) + "/api/v1/profile";
        std::optional<engine::HttpResult> result;
        client.Send(request, [&](engine::HttpResult r) { result = std::move(r); });
        // Ends the test if no result came, because the lines below dereference it.
        ASSERT_TRUE(main.RunUntil([&] { return result.has_value(); })) << c.name;
        EXPECT_EQ(result->success, c.succeeds) << c.name << ": " << result->error;
        // The body is compared only on success, to show that the reply really came through the
        // verified connection.
        if (c.succeeds) {
            EXPECT_EQ(std::string(result->body.begin(), result->body.end()), "secure");
        }
    }
}

}  // namespace
}  // namespace scmj::testing
