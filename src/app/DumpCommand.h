#pragma once
#include <CLI/CLI.hpp>

// `scmj dump`: decodes one MessagePack value as a named record and prints its text form.
void AddDumpCommand(CLI::App& app);
