#pragma once
// A server started in-process on a free loopback port with a database in a fresh folder (or a
// fresh PostgreSQL database when the run selects PostgreSQL).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>

#include "support/TestClients.h"
#include "support/TestPostgres.h"
#include "support/TestServer.h"

namespace scmj::server::testing {

inline ServerConfig WithTestDatabase(ServerConfig config, const std::filesystem::path& folder) {
    config.database = TestDatabase(folder / "server.db");
    return config;
}

class ServerTest : public ::testing::Test {
protected:
    // Tests adjust the configuration before the first call of Start.
    void Start() {
        auto sender = std::make_unique<CapturingCodeSender>();
        codes = sender.get();
        server = std::make_unique<Server>(config, std::move(sender));
        server->Start();
        port = server->Port();
    }
    void TearDown() override {
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder = FreshFolder();
    ServerConfig config = WithTestDatabase(TestConfig(folder), folder);
    std::unique_ptr<Server> server;
    CapturingCodeSender* codes = nullptr;
    uint16_t port = 0;
};

}  // namespace scmj::server::testing
