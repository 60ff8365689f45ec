#pragma once
#include <CLI/CLI.hpp>

// `scmj arena`: computer players against each other over many deals, in-process.
void AddArenaCommand(CLI::App& app);
