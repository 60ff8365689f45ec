#pragma once
#include <CLI/CLI.hpp>

// `scmj play`: the reference server in this process and the client's window on it.
void AddPlayCommand(CLI::App& app);
