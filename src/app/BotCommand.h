#pragma once
#include <CLI/CLI.hpp>

// `scmj bot`: the whole client, headless, playing by itself.
void AddBotCommand(CLI::App& app);
