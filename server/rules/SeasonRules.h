#pragma once
// The rules variants and time limits a season chooses; a game copies them when it starts.
#include <cstdint>
#include <vector>

#include "model/Trade.h"

namespace scmj::rules {

struct SeasonRules {
    // Who pays for a kong made on a discard: the discarder pays 2B or 1B.
    enum class DiscardKongPay : int32_t { TwoBase = 0, OneBase = 1 };
    // What a self-drawn win adds: one fan, or one base score per payer.
    enum class SelfDrawBonus : int32_t { OneFan = 0, OneBase = 1 };

    // The computer player that fills the season's empty seats: the simple one of the beginners'
    // season, or the strong one that counts its way to a win. A seat played for an absent human
    // always plays strong.
    enum class Computer : int32_t { Basic = 0, Strong = 1 };

    // B: a hand of f fan is worth B * 2^(f - 1).
    int64_t baseScore = 1;
    // C: the fan cap, 3 to 6.
    int32_t fanCap = 4;
    Trade::PropType currency = Trade::PropType::Bean;
    bool exchangeThree = true;
    DiscardKongPay discardKongPay = DiscardKongPay::TwoBase;
    SelfDrawBonus selfDrawBonus = SelfDrawBonus::OneFan;
    // Showing the hand: offered when on; every amount paid or received by a shown seat counts x M.
    bool showHand = true;
    int32_t showHandMultiplier = 2;
    // Wild tile ids; empty for none.
    std::vector<int32_t> ghosts;
    // Extra fan for a win on the wall's last tile (self-drawn or on the last discard).
    bool lastTileExtra = true;
    // Extra fan for the golden single wait: every other tile melded, the pair completed on a single.
    bool goldenSingleWait = true;

    Computer computer = Computer::Strong;

    // Seconds on the clock for each kind of decision (written into the snapshots' `timeout`).
    int32_t exchangeSeconds = 15;
    int32_t lackingSeconds = 10;
    int32_t drawSeconds = 5;
    int32_t discardSeconds = 15;
    int32_t claimSeconds = 10;
    // How long a seat that cannot pay may take to revive before it is out.
    int32_t reviveSeconds = 60;

    // Throws std::invalid_argument naming the first value out of range.
    void Validate() const;
};

}  // namespace scmj::rules
