// `scmj ping [--api URL] [--ws URL] [--config FILE] [--count N]`: the client's own network stack
// end to end (stored or fetched session token, socket open, PING_REQ), for checking that a server
// is reachable and how far away it is. Prints one line per answer and exits 1 when none comes.
#include "app/PingCommand.h"

#include <fmt/format.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/CommandFailed.h"
#include "engine/FrameLoop.h"
#include "net/Connection.h"
#include "net/NetworkSettings.h"
#include "session/ClientStartup.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// Steps frames in real time until `done` holds or `limit` has passed.
template <typename Done>
bool RunUntil(engine::FrameLoop& loop, Done done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        loop.Step(kFrame);
        std::this_thread::sleep_for(std::chrono::duration<float>(kFrame));
    }
    return true;
}

}  // namespace

void AddPingCommand(CLI::App& app) {
    struct Settings {
        scmj::NetworkOptions network;
        int count = 1;
        int waitSeconds = 10;
    };
    auto settings = std::make_shared<Settings>();
    CLI::App* ping = app.add_subcommand("ping", "Open the game socket as the client does and time PING_REQ round trips");
    ping->footer(
        "Each answer prints one line, \"ping N: T ms\": T is the round trip on the socket, from handing "
        "PING_REQ to the socket to reading its PING_RESP off it, in milliseconds; the client's frame "
        "pacing takes no part in it.\n"
        "Exit status: 0 when every ping was answered, 1 when the socket did not open or a ping got no "
        "answer, 2 for usage errors.");
    settings->network.AddTo(*ping);
    ping->add_option("--count", settings->count, "How many pings to send, one after another")
        ->check(CLI::Range(1, 1000));
    ping->add_option("--wait", settings->waitSeconds, "Seconds to wait for the socket and for each answer")
        ->check(CLI::Range(1, 600));
    ping->callback([settings] {
        try {
            settings->network.Apply();
        } catch (const std::exception& error) {
            throw scmj::app::CommandFailed(error.what());
        }
        engine::FrameLoop loop;
        scmj::RunClientStartup();
        const std::chrono::seconds wait(settings->waitSeconds);
        auto connection = std::make_unique<scmj::Connection>();
        connection->Start();
        if (!RunUntil(loop, [&] { return connection->IsOpen(); }, wait)) {
            // A login that failed is the usual cause (mock login off, API unreachable): say it.
            const std::string& login = connection->TokenFailure();
            throw scmj::app::CommandFailed("the game socket did not open at " + scmj::NetworkSettings::Current().socket +
                                           (login.empty() ? std::string() : "; logging in failed: " + login));
        }

        for (int i = 0; i < settings->count; ++i) {
            std::optional<int32_t> code;
            std::chrono::steady_clock::time_point answered;
            const int32_t stamp = static_cast<int32_t>(i + 1);
            // The request is handed to the socket's thread inside Send; the answer is timed when
            // that thread read it, so the frames the main thread steps take no part.
            const auto sent = std::chrono::steady_clock::now();
            engine::Spawn(connection->Send<scmj::PingReq, scmj::PingResp>(
                scmj::Message::Type::PING_REQ, scmj::PingReq{stamp},
                [&](int32_t answer, std::optional<scmj::PingResp> resp) {
                    code = answer == 0 && (!resp || resp->time != stamp) ? -1 : answer;
                    if (connection->websocket) answered = connection->websocket->ReceivedAt();
                },
                static_cast<float>(settings->waitSeconds)));
            if (!RunUntil(loop, [&] { return code.has_value(); }, wait + std::chrono::seconds(1)) || *code != 0)
                throw scmj::app::CommandFailed("no answer to ping " + std::to_string(stamp) +
                                               (code ? " (code " + std::to_string(*code) + ")" : ""));
            const std::chrono::duration<double, std::milli> elapsed = answered - sent;
            std::cout << fmt::format("ping {}: {:.2f} ms\n", stamp, elapsed.count());
        }
        connection.reset();
    });
}
