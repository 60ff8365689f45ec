#pragma once
// The evaluator's working form of a hand: counts per tile kind, ghosts apart, laid melds.
#include <array>
#include <cstdint>

#include "model/hand/HandEvaluator.h"
#include "model/hand/SeatView.h"

namespace scmj::rules::detail {

struct HandCounts {
    std::array<uint8_t, 27> concealed{};  // by kind, ghosts excluded
    int32_t ghosts = 0;
    int32_t lackingSet = -1;
    int32_t meldCount = 0;
    std::array<uint8_t, 4> meldKinds{};
    std::array<bool, 4> meldKongs{};

    int32_t ConcealedTotal() const;
    // Lays a meld of `kind` (at most four melds).
    void AddMeld(int32_t kind, bool kong);
    static HandCounts From(const HandInput& hand);
    // A seat's own hand as its view shows it, and an opponent's (its concealed tiles only when shown).
    static HandCounts FromView(const SeatView& view);
    static HandCounts FromOpponent(const SeatView::Opponent& opponent);
};

// Fast paths used by the game and the bot; the public HandEvaluator wraps them.
bool IsWinCounts(const HandCounts& hand);
FanResult EvaluateCounts(const HandCounts& hand, const WinContext& context);
// Waits of a hand holding 13 - 3k concealed tiles, appended to `out` (cleared first); of `context`
// only the season switches count.
void WaitsCounts(const HandCounts& hand, std::vector<WaitTile>& out, const WinContext& context = {});
int32_t ShantenCounts(const HandCounts& hand);
// The parts of the shanten count, for callers that change one suit at a time: a suit's packed shape
// (its nine counts) and the standard count of three shapes (seven pairs and ghosts left out).
uint32_t SuitShape(const uint8_t* suit);
int32_t StandardShanten(const std::array<uint32_t, 3>& shapes, int32_t lackingSet, int32_t meldCount);

}  // namespace scmj::rules::detail
