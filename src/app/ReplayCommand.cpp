// `scmj replay dump FILE`: lists a replay file one record per line (time, position tag, envelope
// and payload), for looking into a recorded game. A damaged file ends the listing with the
// reader's failure line and exit status 1.
#include "app/ReplayCommand.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/CommandFailed.h"
#include "engine/Log.h"
#include "session/ReplayDump.h"

void AddReplayCommand(CLI::App& app) {
    CLI::App* replay = app.add_subcommand("replay", "Look into replay files recorded by the server");
    replay->require_subcommand(1);
    auto file = std::make_shared<std::string>();
    CLI::App* dump =
        replay->add_subcommand("dump", "Print each record of a replay file on one line: time, pos, envelope, payload");
    dump->add_option("FILE", *file, "The replay file")->required();
    dump->callback([file] {
        // The failure is reported once, as the command's error; the log would repeat it.
        if (std::getenv("SCMJ_LOG") == nullptr) engine::Log::Logger().set_level(spdlog::level::off);
        if (const auto failure = scmj::ReplayDump::Run(*file, std::cout)) throw scmj::app::CommandFailed(*failure);
    });
}
