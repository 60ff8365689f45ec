#pragma once
// Where the client finds the game server: the API base URL (http or https) and the socket base
// URL (ws or wss). Built-in defaults point at the local server `scmj play` starts; a
// configuration file and then command-line options override them.
#include <filesystem>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace scmj {

struct NetworkSettings {
    std::string api;     // HttpManager::TEST_BASE_URL
    std::string socket;  // Connection::TEST_BASE_URL

    // What the client uses now.
    static NetworkSettings Current();
    // Checks both URLs and makes them current; std::invalid_argument names a bad one.
    static void Apply(const NetworkSettings& settings);
    // $XDG_CONFIG_HOME/scmj/client.json, or ~/.config/scmj/client.json.
    static std::filesystem::path DefaultFile();
    // `base` with the values of a JSON file {"api": URL, "socket": URL} (either may be left
    // out); std::runtime_error for a file that cannot be read or parsed.
    static NetworkSettings FromFile(const std::filesystem::path& file, NetworkSettings base);
};

// The command-line options of a client command: --api URL, --ws URL, --config FILE.
struct NetworkOptions {
    std::optional<std::string> api;
    std::optional<std::string> socket;
    std::optional<std::filesystem::path> config;

    void AddTo(CLI::App& command);
    // Defaults, then the configuration file (the given one, else the default file when it
    // exists), then the options; applies the result.
    void Apply() const;
};

}  // namespace scmj
