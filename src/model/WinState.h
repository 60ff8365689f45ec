#pragma once
// The local player's waiting tiles; absent when the player is not waiting.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scmj {

struct TingBlock {
    int32_t id = 0;
    int32_t remain = 0;
    int64_t pow = 0;

    bool operator==(const TingBlock&) const = default;
    std::string ToString() const;
};

struct WinState {
    std::optional<std::vector<TingBlock>> ting;
    int32_t winBlockCount = 0;
    int64_t rate = 0;
    std::optional<std::string> amount;

    bool operator==(const WinState&) const = default;
    std::string ToString() const;
};

}  // namespace scmj
