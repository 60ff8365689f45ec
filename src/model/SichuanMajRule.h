#pragma once
// A fresh Sichuan table built locally: 108 suit tiles shuffled into a wall, dice and a dealer.
// Every table a player sees comes from the server; this serves tools and tests.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "IMajRule.h"

namespace scmj {

class SichuanMajRule : public IMajRule {
public:
    static constexpr int32_t TotalBlockCount = 108;
    // Per number 1-9: four Dots, four Bamboo, four Characters.
    const std::vector<int32_t> AllMajBlockId;

    SichuanMajRule();

    // A new undealt table, shuffled with a generator seeded from the clock.
    MajTableData CreateInitalMajTable(MajTablePosition dealerPosition);
    // The same with the caller's generator, for reproducible tables.
    MajTableData CreateInitalMajTable(MajTablePosition dealerPosition, std::mt19937_64& generator);
    // East deals the first table; afterwards the seat after the old dealer.
    MajTableData NewMajTable(const std::optional<MajTableData>& old) override;
    // Hands out indices 0-12 to East, 13-25 South, 26-38 West and 39-52 North, in place.
    static void Deal(MajTableData& table);
};

}  // namespace scmj
