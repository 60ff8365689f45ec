#pragma once
// Simulated human clients for load runs: each logs in over HTTP, opens the game socket, joins a
// season, readies and plays by the computer players' policy with no think time, until its game
// is over. Everything is asynchronous on a few client threads; the figures come back at the end.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace scmj::server::testing {

struct LoadOptions {
    uint16_t port = 0;
    // Further nodes: client i connects to the (i mod nodes)-th of port, morePorts...
    std::vector<uint16_t> morePorts;
    int clients = 16;
    std::string season = "scmj-1";
    // Client threads, each with its own event loop; clients are dealt to them in turn.
    int threads = 2;
    std::chrono::seconds limit{60};
    std::string accountPrefix = "load";
};

struct LoadReport {
    int clients = 0;
    int gamesFinished = 0;  // games over as seen by the clients (one per table)
    int clientsFinished = 0;
    uint64_t snapshots = 0;
    uint64_t submits = 0;
    uint64_t refused = 0;           // stale answers the engine turned down (not protocol errors)
    uint64_t protocolErrors = 0;    // ERROR frames, undecodable frames, failed connections
    uint64_t orderErrors = 0;       // snapshots whose turn did not follow the previous one
    double seconds = 0;
    double gamesPerSecond = 0;
    // From a submit to the arrival of the snapshot it caused, at the submitting client.
    double pushLatencyP50Ms = 0;
    double pushLatencyP99Ms = 0;
    // From a submit to its SUBMIT_OPTION_RESP.
    double answerLatencyP50Us = 0;
    // The same for each client, by index.
    std::vector<double> clientAnswerP50Us;
    // From the first START_GAME_RESP any client received to the last N_GAME_OVER, and the highest
    // turn seen: each turn is one round trip the hand needs.
    double handSeconds = 0;
    int32_t lastTurn = 0;
    // From the first START_GAME_RESP to the last snapshot of the hand (play without the result's saving).
    double playSeconds = 0;
    // CPU time of the whole process over the run, and of the client threads within it: the
    // difference is the server's (and the few waits of the calling thread).
    double processCpuSeconds = 0;
    double clientCpuSeconds = 0;
    bool timedOut = false;
};

LoadReport RunLoad(const LoadOptions& options);

}  // namespace scmj::server::testing
