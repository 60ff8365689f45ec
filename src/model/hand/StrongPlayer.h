#pragma once
// The computer player of the higher seasons, and the player's hint: it counts its way to a win.
// Every choice weighs what a hand would be after it: its distance from ready (shanten, with the
// lacking suit and seven pairs), the live tiles that bring it closer (what this seat cannot see),
// then its value (flush, seven pairs, roots; the fan of each wait once ready), less the danger of a
// discard once an opponent looks ready. It reads only the seat's own view. Stateless; thread-safe.
#include <array>
#include <cstdint>

#include "model/hand/SeatView.h"

namespace scmj::rules {

class StrongPlayer {
public:
    // The index into `view.options` of its choice; -1 when nothing is offered.
    static int32_t ChooseIndex(const SeatView& view);
    // Of the offered discards, the index of the one it would make; -1 when none is offered.
    static int32_t ChooseDiscard(const SeatView& view);
    // The three tiles (by kind) a 13- or 14-tile hand gives away in the exchange, all of one suit:
    // those whose loss leaves the hand nearest to ready once it names the suit it will lack (the
    // server's recommended choice); {-1, -1, -1} when no suit has three.
    static std::array<int32_t, 3> ExchangeKinds(const std::array<uint8_t, 27>& hand);
};

}  // namespace scmj::rules
