#pragma once
// Interim stand-in for the HTTP layer's file download.
#include <functional>
#include <string>
#include <vector>

namespace scmj {

struct HttpManager {
    using FileCallback = std::function<void(bool success, std::vector<uint8_t> body)>;
    static inline std::function<void(const std::string&, FileCallback)> serve;
    static void OpenFile(const std::string& url, FileCallback callback) {
        if (serve) serve(url, std::move(callback));
        else callback(false, {});
    }
};

}  // namespace scmj
