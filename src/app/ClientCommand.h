#pragma once
#include <CLI/CLI.hpp>

// `scmj client [--api URL --ws URL | --config FILE]`: the client's window against any server.
void AddClientCommand(CLI::App& app);
