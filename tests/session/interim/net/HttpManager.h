#pragma once
// Interim stand-in for the HTTP layer's file download.
#include <functional>
#include <string>
#include <vector>

#include "engine/Task.h"

namespace scmj {

struct HttpManager {
    // The body for a URL; empty for a failed download.
    static inline std::function<std::vector<uint8_t>(const std::string&)> serve;
    static engine::Task<std::vector<uint8_t>> OpenFile(std::string url) {
        co_return serve ? serve(url) : std::vector<uint8_t>{};
    }
};

}  // namespace scmj
