#pragma once
// The shared libraries the GL driver loads when the window opens are kept loaded until the process
// ends. SDL unloads the driver when its last GL window closes, but the driver keeps a few
// allocations for the life of the process; once its code is unmapped the leak checker sees them
// with no library to name, so neither it nor a suppression can tell them from a leak of ours.
#include <set>
#include <string>

namespace scmj::app {

// The file names of the shared libraries loaded now.
std::set<std::string> LoadedLibraries();
// Keeps every library loaded now that is not in `before` loaded until the process ends.
void KeepLoadedSince(const std::set<std::string>& before);

}  // namespace scmj::app
