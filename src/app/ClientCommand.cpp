// `scmj client`: the client's window against any server, found as every client command finds it
// (built-in defaults, the configuration file, then --api and --ws). The player logs in on the
// login page, or with the token an earlier run stored.
#include "app/ClientCommand.h"

#include <memory>

#include "app/ClientWindow.h"
#include "app/CommandFailed.h"
#include "app/WindowOptionsCli.h"
#include "net/NetworkSettings.h"

void AddClientCommand(CLI::App& app) {
    struct Options {
        scmj::app::WindowCommandOptions window;
        scmj::NetworkOptions network;
    };
    auto options = std::make_shared<Options>();
    CLI::App* client = app.add_subcommand("client", "Play in a window against a game server");
    scmj::app::AddWindowOptions(*client, std::shared_ptr<scmj::app::WindowCommandOptions>(options, &options->window));
    options->network.AddTo(*client);
    client->callback([options] {
        try {
            options->network.Apply();
        } catch (const std::exception& error) {
            throw scmj::app::CommandFailed(error.what());
        }
        scmj::app::RunClientWindow(options->window, "scmj", {}, "`scmj bot` plays without one");
    });
}
