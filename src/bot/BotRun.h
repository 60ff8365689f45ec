#pragma once
// The run of `scmj bot`: K complete clients, headless, playing by themselves.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/WindowOptionsCli.h"
#include "net/NetworkSettings.h"

namespace scmj {

constexpr std::chrono::milliseconds FastBotThink{100};

struct BotOptions {
    NetworkOptions network;
    bool embedded = false;
    int games = 1;
    int players = 1;
    std::optional<uint64_t> seed;
    std::string speed = "fast";
    bool window = false;
    // Check the table as drawn too: its geometry and the pixels of an offscreen picture.
    bool drawn = false;
    std::shared_ptr<scmj::app::WindowCommandOptions> windowOptions = std::make_shared<scmj::app::WindowCommandOptions>();
    // The development login's account to play as (a further client process gets its own).
    std::string account;
    // Milliseconds the embedded server's computer players think at --speed fast.
    int think = static_cast<int>(FastBotThink.count());
    // The bot run that started this process as one of its further clients.
    std::optional<pid_t> parent;
};

// Plays the run `options` describe and prints its lines; throws app::CommandFailed when the run
// cannot start or was not clean.
void RunBot(const BotOptions& options);

}  // namespace scmj
