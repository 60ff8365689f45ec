#pragma once
// The computer player: picks one of the offered options from what its own seat's snapshot shows,
// never from hidden information. Deterministic and stateless.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/MajGame.h"
#include "model/MajOption.h"
#include "model/hand/SeatView.h"

namespace scmj::rules {

class BotPolicy {
public:
    // The option to submit, taken from `ownSnapshot.options`; absent when nothing is offered.
    static std::optional<MajOption> Choose(const MajGame& ownSnapshot);
    // The same decision from a seat's view: the index into `view.options`, -1 when there are none.
    static int32_t ChooseIndex(const SeatView& view);
    // The three tiles (by kind) a 13- or 14-tile hand gives away in the exchange: three of its
    // shortest suit that has three, the least connected first; {-1, -1, -1} when no suit has three.
    static std::array<int32_t, 3> ExchangeKinds(const std::array<uint8_t, 27>& hand);
};

}  // namespace scmj::rules
