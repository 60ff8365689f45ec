#pragma once
// The steps a player takes from the hall to the table over the game socket: the join, the match,
// the ready, and a join dropped while the server still works on it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "server/GameHub.h"
#include "support/TestClients.h"
#include "support/TestServer.h"

namespace scmj::server::testing {

inline JoinMatchReq JoinOf(const std::string& season) {
    JoinMatchReq join;
    join.season = season;
    return join;
}

// Joins `season` and waits for the match; the match record. `wait` bounds each answer's wait.
inline NMatchSuccess Match(GameSocket& socket, const std::string& season, MajTablePosition* seat = nullptr,
                           std::chrono::milliseconds wait = std::chrono::seconds(30)) {
    auto joined =
        PayloadOf<JoinMatchResp>(socket.Await(socket.Send(Message::Type::JOIN_MATCH_REQ, JoinOf(season)), wait));
    EXPECT_EQ(joined.season, season);
    if (seat) *seat = joined.seat;
    return PayloadOf<NMatchSuccess>(socket.AwaitType(Message::Type::N_MATCH_SUCCESS, wait));
}

inline void Ready(GameSocket& socket, const NMatchSuccess& match, std::chrono::milliseconds wait = std::chrono::seconds(30)) {
    PlayReadyReq ready;
    ready.playId = match.playId;
    auto answer = socket.Await(socket.Send(Message::Type::KEEP_MATCH_REQ, ready), wait);
    EXPECT_NE(answer.msgType, Message::Type::ERROR);
}

// Joins `season`, waits for the match and says ready: the game starts next.
inline NMatchSuccess JoinAndReady(GameSocket& socket, const std::string& season,
                                  std::chrono::milliseconds wait = std::chrono::seconds(30)) {
    NMatchSuccess match = Match(socket, season, nullptr, wait);
    Ready(socket, match, wait);
    return match;
}

// A join of `join.season` on a socket of its own, dropped as soon as the server has read the
// join: while the join may still be on its way through the balance check and matchmaking.
inline void JoinAndDrop(Server& server, uint16_t port, const std::string& token, const JoinMatchReq& join) {
    GameSocket socket;
    ASSERT_FALSE(socket.Connect(port, token));
    const uint64_t before = server.Hub().Counters().framesIn.load();
    socket.Send(Message::Type::JOIN_MATCH_REQ, join);
    const auto read = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.Hub().Counters().framesIn.load() == before && std::chrono::steady_clock::now() < read)
        std::this_thread::yield();
    socket.Drop();
}

}  // namespace scmj::server::testing
