#pragma once
// The process's peak resident memory so far (VmHWM), in MiB; 0 where the system does not say.
#include <fstream>
#include <string>

namespace scmj::bench {

inline double PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

}  // namespace scmj::bench
