// `scmj bot`: its options; the run itself is the bot's (bot/BotRun).
#include "app/BotCommand.h"

#include <memory>

#include "bot/BotRun.h"

void AddBotCommand(CLI::App& app) {
    auto options = std::make_shared<scmj::BotOptions>();
    CLI::App* bot = app.add_subcommand("bot", "Run the whole client headless, playing by itself");
    options->network.AddTo(*bot);
    bot->add_flag("--embedded", options->embedded, "Run the reference server in this process (the default)");
    bot->add_option("--games", options->games, "Games each client plays")->check(CLI::Range(1, 100000));
    bot->add_option("--players", options->players, "Clients at the table; the server fills the other seats")
        ->check(CLI::Range(1, 4));
    bot->add_option("--seed", options->seed, "Seed of the embedded server's deals");
    bot->add_option("--speed", options->speed, "fast: frames as fast as the work allows; real: 60 frames a second")
        ->check(CLI::IsMember({"fast", "real"}));
    bot->add_flag("--window", options->window, "Show the run (the first player's client) in a window");
    bot->add_flag("--drawn", options->drawn,
                  "Check the table as drawn too: every tile inside the view and its row, face up or down as the seat "
                  "sees it, no overlaps, and visible in an offscreen picture");
    scmj::app::AddWindowOptions(*bot, options->windowOptions);
    bot->add_option("--account", options->account,
                    "Play as this account of the development login (further players as NAME-2, NAME-3, ...)");
    // A slower pace for a loaded machine, where a sanitized client draws a move in more frames
    // of real time than the computer players take to make the next.
    bot->add_option("--think", options->think, "Milliseconds the embedded server's computer players think at fast speed")
        ->check(CLI::Range(0, 10000))
        ->group("");
    bot->add_option("--parent", options->parent, "The bot run this client process belongs to")->group("");
    bot->callback([options] { scmj::RunBot(*options); });
}
