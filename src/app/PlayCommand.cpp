// `scmj play`: the reference server starts in this process on a free loopback port, with its
// database and the replays of the games played in the user's data directory, and the client's
// window opens on it. The local player logs in without a phone: the embedded server, which
// listens on loopback only, grants the local account a token before the login scene starts.
#include "app/PlayCommand.h"

#include <memory>
#include <string>

#include "app/ClientWindow.h"
#include "app/CommandFailed.h"
#include "app/WindowOptionsCli.h"
#include "engine/Log.h"
#include "net/NetworkSettings.h"
#include "scenes/LocalAccount.h"
#include "server/Server.h"
#include "server/ServerLog.h"

namespace {

struct PlayOptions {
    scmj::app::WindowCommandOptions window;
    std::string serverConfig;
    std::string database;
    std::string logLevel = "warning";
};

engine::Task<void> LogInLocally() {
    auto fetched = scmj::LocalAccount::ObtainToken(scmj::LocalAccount::DefaultId);
    const bool stored = co_await fetched;
    if (!stored) engine::Log::Error("the local server gave no token; log in on the login page");
}

void Play(const PlayOptions& options) {
    using scmj::server::ServerConfig;
    scmj::server::SetLogLevel(options.logLevel);
    ServerConfig config;
    try {
        config = options.serverConfig.empty() ? ServerConfig::Defaults() : ServerConfig::FromFile(options.serverConfig);
    } catch (const std::exception& e) {
        throw scmj::app::CommandFailed(e.what());
    }
    // Only this process plays on it: loopback, a port of its own, the development login.
    config.host = "127.0.0.1";
    config.port = 0;
    config.allowMockLogin = true;
    // The local player is the machine's own user: no real-name check stands between it and the hall.
    config.mockLoginVerified = true;
    const auto data = ServerConfig::DefaultDatabase().parent_path();
    config.database = options.database.empty() ? data / "play.db" : std::filesystem::path(options.database);
    if (config.replayDirectory.empty()) config.replayDirectory = data / "replays";

    if (!options.window.offscreen && !scmj::app::Window::DisplayAvailable())
        throw scmj::app::CommandFailed("no display to open a window on; `scmj bot` plays without one");
    scmj::server::Server server(config);
    try {
        server.Start();
    } catch (const std::exception& e) {
        throw scmj::app::CommandFailed(std::string("the server cannot start: ") + e.what());
    }
    scmj::NetworkSettings::Apply({server.HttpBase(), "ws://127.0.0.1:" + std::to_string(server.Port())});
    scmj::app::RunClientWindow(options.window, "scmj", LogInLocally, "`scmj bot` plays without one");
    server.Stop();
}

}  // namespace

void AddPlayCommand(CLI::App& app) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* play = app.add_subcommand("play", "Play in a window against the reference server started in this process");
    scmj::app::AddWindowOptions(*play, std::shared_ptr<scmj::app::WindowCommandOptions>(options, &options->window));
    play->add_option("--server-config", options->serverConfig, "The server's configuration file (JSON), as for `scmj server`")
        ->check(CLI::ExistingFile);
    play->add_option("--db", options->database, "The server's SQLite database file")
        ->default_str("play.db in the user's data directory");
    play->add_option("--log-level", options->logLevel, "The server's log level: trace, debug, info, warning, error or off")
        ->default_str("warning");
    play->callback([options] { Play(*options); });
}
