#pragma once
// The table: dice, wild tiles, dealer, every tile instance and every seat.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MJSeatState.h"
#include "MajBlock.h"

namespace scmj {

struct MajTableData {
    int32_t dice1 = 0;
    int32_t dice2 = 0;
    std::optional<std::vector<int32_t>> ghosts;
    MajTablePosition dealerPosition = MajTablePosition::Center;
    std::optional<std::vector<MajBlock>> majBlocks;
    std::optional<std::vector<MJSeatState>> seats;

    bool operator==(const MajTableData&) const = default;
    std::string ToString() const;
};

}  // namespace scmj
