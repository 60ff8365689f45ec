#pragma once
// The reference server on loopback inside the test's process, with a database and replay folder
// in the test's own folder, mock logins and quick computer players; the client's HTTP and socket
// bases point at it. The client's stored tokens are forgotten, so its first request logs in anew.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Preferences.h"
#include "net/Connection.h"
#include "net/HttpManager.h"
#include "net/MajHttp.h"
#include "server/Server.h"
#include "session/Transfer.h"

namespace scmj::testing {

inline server::ServerConfig InProcessServerConfig(const std::filesystem::path& folder) {
    server::ServerConfig config = server::ServerConfig::Defaults();
    config.port = 0;
    config.database = folder / "server.db";
    config.replayDirectory = folder / "replays";
    std::filesystem::create_directories(config.replayDirectory);
    config.allowMockLogin = true;
    config.botWait = std::chrono::milliseconds(100);
    config.turnTimeout = std::chrono::milliseconds(4000);
    return config;
}

// Starts the server of `config` and points a fresh client (preferences in `folder`) at it.
inline std::unique_ptr<server::Server> StartInProcessServer(const server::ServerConfig& config,
                                                            const std::filesystem::path& folder) {
    engine::Preferences::Default().SetLocation(folder / "preferences.json");
    HttpManager::Token.reset();
    MajHttp::localToken.reset();
    MajHttp::localExpire.reset();
    MajHttp::hadReadedDisk = false;
    Transfer::instance().SetData(std::nullopt);
    auto started = std::make_unique<server::Server>(config);
    started->Start();
    HttpManager::TEST_BASE_URL = started->HttpBase();
    Connection::TEST_BASE_URL = "ws://127.0.0.1:" + std::to_string(started->Port());
    return started;
}

}  // namespace scmj::testing
