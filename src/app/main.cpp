// The scmj executable: one subcommand per file, each registered here.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/ArenaCommand.h"
#include "app/BotCommand.h"
#include "app/ClientCommand.h"
#include "app/CommandFailed.h"
#include "app/DumpCommand.h"
#include "app/PingCommand.h"
#include "app/PlayCommand.h"
#include "app/ReplayCommand.h"
#include "app/ServerCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"scmj: Sichuan mahjong client, reference server and developer tools"};
    // Exactly one subcommand is required, so running the program bare is a parse error and exits
    // with 2.
    app.require_subcommand(1);
    AddArenaCommand(app);
    AddBotCommand(app);
    AddClientCommand(app);
    AddDumpCommand(app);
    AddPingCommand(app);
    AddPlayCommand(app);
    AddReplayCommand(app);
    AddServerCommand(app);

    try {
        // CLI11 runs subcommand callbacks inside parse, so a command's CommandFailed surfaces here
        // and exits with 1. Any parse error with a nonzero status is reduced to 2.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version requests are "errors" with status 0.
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    } catch (const scmj::app::CommandFailed& error) {
        std::cerr << "scmj: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
