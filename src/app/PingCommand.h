#pragma once
#include <CLI/CLI.hpp>

// `scmj ping`: opens the game socket the way the client does and measures a round trip.
void AddPingCommand(CLI::App& app);
