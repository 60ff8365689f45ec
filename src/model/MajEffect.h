#pragma once
// Names of the effects to play for a snapshot, in order.
#include <optional>
#include <string>
#include <vector>

namespace scmj {

struct MajEffect {
    std::optional<std::vector<std::optional<std::string>>> show;

    bool operator==(const MajEffect&) const = default;
    std::string ToString() const;
};

struct MajBigEffects {
    static constexpr const char* Win = "dancer1";
};

}  // namespace scmj
