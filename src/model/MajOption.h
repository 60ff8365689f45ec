#pragma once
// An operation offered to the local player, or the one it chose.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MajBlock.h"
#include "MajOperation.h"

namespace scmj {

struct MajOption {
    MajOperation op = MajOperation::None;
    // The tiles concerned: the discard, the meld, or for Lacking one tile of the suit.
    std::optional<std::vector<MajBlock>> blocks;
    int32_t turn = 0;

    bool operator==(const MajOption&) const = default;
    std::string ToString() const;
};

// An operation taken by a seat.
struct MajAction {
    MajTablePosition pos = MajTablePosition::Center;
    std::optional<MajOption> option;
    int32_t turn = 0;

    bool operator==(const MajAction&) const = default;
    std::string ToString() const;
};

}  // namespace scmj
