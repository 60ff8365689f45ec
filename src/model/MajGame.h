#pragma once
// One snapshot of a game as the server sends it after every change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MajEffect.h"
#include "MajOption.h"
#include "MajTableData.h"
#include "Trade.h"
#include "WinState.h"

namespace scmj {

struct MajGame {
    int32_t turn = 0;
    std::optional<MajTableData> tableData;
    MajTablePosition playerPosition = MajTablePosition::Center;
    std::optional<std::vector<MajOption>> options;
    MajTablePosition onTurn = MajTablePosition::Center;
    // Seconds on the turn timer; 0 leaves the running timer as it is.
    int32_t timeout = 0;
    std::optional<Trade> trade;
    std::optional<MajEffect> effect;
    std::optional<WinState> winState;

    bool operator==(const MajGame&) const = default;
    std::string ToString() const;
};

}  // namespace scmj
