#pragma once
#include <CLI/CLI.hpp>

// `scmj replay FILE` (a window), `scmj replay --headless FILE` and `scmj replay dump FILE` (a listing).
void AddReplayCommand(CLI::App& app);
