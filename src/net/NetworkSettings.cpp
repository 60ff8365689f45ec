/*
 * Works out which two base URLs the client uses and installs them in HttpManager and Connection.
 * NetworkOptions::Apply starts from the current values, lays a configuration file over them, then
 * the command-line options, and hands the result to NetworkSettings::Apply. Checking happens only
 * at that last step, so a bad URL in the file does no harm when an option replaces it.
 */
#include "NetworkSettings.h"

#include "net/Connection.h"
#include "net/HttpManager.h"

#include "engine/NetworkAddress.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace scmj {
namespace {

void Check(const std::string& what, const std::string& url, const char* plain, const char* secure) {
    const auto address = engine::NetworkAddress::Parse(url);
    if (!address || (address->scheme != plain && address->scheme != secure))
        throw std::invalid_argument(what + " must be a " + plain + "://HOST[:PORT] or " + secure +
                                    "://HOST[:PORT] URL, not \"" + url + "\"");
    if (address->target != "/" || url.back() == '/')
        throw std::invalid_argument(what + " must not have a path, query or final \"/\": \"" + url + "\"");
}

}  // namespace

NetworkSettings NetworkSettings::Current() { return {HttpManager::TEST_BASE_URL, Connection::TEST_BASE_URL}; }

void NetworkSettings::Apply(const NetworkSettings& settings) {
    // Both checks run before either assignment, so a bad socket URL leaves the API URL unchanged
    // too.
    Check("the API base URL", settings.api, "http", "https");
    Check("the socket base URL", settings.socket, "ws", "wss");
    HttpManager::TEST_BASE_URL = settings.api;
    Connection::TEST_BASE_URL = settings.socket;
}

std::filesystem::path NetworkSettings::DefaultFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty or relative value is ignored, as if the variable were not set.
    if (config != nullptr && std::filesystem::path(config).is_absolute())
        return std::filesystem::path(config) / "scmj" / "client.json";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "scmj" / "client.json";
}

// `base` is a copy that the file's keys overwrite one by one, so a key left out keeps the caller's
// value.
NetworkSettings NetworkSettings::FromFile(const std::filesystem::path& file, NetworkSettings base) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + " is not valid JSON: " + e.what());
    }
    if (!json.is_object()) throw std::runtime_error(file.string() + " must hold a JSON object");
    for (const auto& [key, value] : json.items()) {
        // A misspelt key is an error; otherwise the default would silently stay in use.
        if (key != "api" && key != "socket") throw std::runtime_error(file.string() + ": unknown key \"" + key + "\"");
        if (!value.is_string()) throw std::runtime_error(file.string() + ": \"" + key + "\" must be a string");
        (key == "api" ? base.api : base.socket) = value.get<std::string>();
    }
    return base;
}

void NetworkOptions::AddTo(CLI::App& command) {
    command.add_option("--api", api, "Base URL of the HTTP API (http:// or https://)");
    command.add_option("--ws", socket, "Base URL of the game socket (ws:// or wss://)");
    command.add_option("--config", config, "Client configuration file (JSON with \"api\" and \"socket\")");
}

void NetworkOptions::Apply() const {
    NetworkSettings settings = NetworkSettings::Current();
    if (config) {
        settings = NetworkSettings::FromFile(*config, settings);
    } else {
        const auto file = NetworkSettings::DefaultFile();
        // With an error code, exists() returns false instead of throwing when the file cannot be
        // examined. A file named by --config skips this test, so there a missing file is an error.
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) settings = NetworkSettings::FromFile(file, settings);
    }
    if (api) settings.api = *api;
    if (socket) settings.socket = *socket;
    NetworkSettings::Apply(settings);
}

}  // namespace scmj
