#pragma once
// An in-process server for tests and benchmarks: a code sender that keeps the codes, a fresh
// folder per server, and a configuration with short waits.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "server/Server.h"
#include "server/Store.h"

namespace scmj::server::testing {

// Keeps the login codes a test asks for instead of writing them anywhere.
class CapturingCodeSender : public CodeSender {
public:
    void Send(const std::string& phone, const std::string& code) override {
        std::lock_guard lock(_mutex);
        _codes[phone] = code;
    }
    std::string CodeFor(const std::string& phone) {
        std::lock_guard lock(_mutex);
        return _codes[phone];
    }

private:
    std::mutex _mutex;
    std::map<std::string, std::string> _codes;
};

inline std::filesystem::path FreshFolder() {
    static std::mt19937_64 random{std::random_device{}()};
    auto folder = std::filesystem::temp_directory_path() / ("scmj-server-test-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder;
}

inline ServerConfig TestConfig(const std::filesystem::path& folder) {
    ServerConfig config = ServerConfig::Defaults();
    config.port = 0;
    config.database = folder / "server.db";
    config.allowMockLogin = true;
    config.threads = 4;
    config.botWait = std::chrono::milliseconds(150);
    config.botThink = std::chrono::milliseconds(0);
    config.readyLimit = std::chrono::milliseconds(3000);
    config.resumeSnapshotDelay = std::chrono::milliseconds(0);
    config.seed = 20240601;
    return config;
}

}  // namespace scmj::server::testing
