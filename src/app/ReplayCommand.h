#pragma once
#include <CLI/CLI.hpp>

// `scmj replay dump FILE`: lists the records of a replay file, one per line.
void AddReplayCommand(CLI::App& app);
