#pragma once
#include <CLI/CLI.hpp>

// `scmj server`: runs the reference game server until SIGINT or SIGTERM.
void AddServerCommand(CLI::App& app);
