#pragma once
// What one seat knows, condensed for the computer players: its own concealed tiles, its melds, how
// many copies of each tile it can see anywhere, what it can tell of each opponent, and the options
// it is offered. Tile kinds are numbered set * 9 + number - 1 (0-26).
#include <array>
#include <cstdint>
#include <vector>

#include "model/MajGame.h"
#include "model/MajOperation.h"

namespace scmj::rules {

// One offered option as the bot reads it: the operation and the tile ids it concerns.
struct SeatOption {
    MajOperation op = MajOperation::None;
    int32_t count = 0;
    std::array<int32_t, 4> ids{};
};

struct SeatView {
    // What every seat can see of another: whether it still plays, its lacking suit, its melds, and
    // its concealed tiles once it laid its hand open.
    struct Opponent {
        MajTablePosition seat = MajTablePosition::Center;
        bool playing = false;  // neither won nor out
        int32_t lackingSet = -1;
        int32_t meldCount = 0;
        std::array<uint8_t, 4> meldKinds{};
        std::array<bool, 4> meldKongs{};
        bool shown = false;
        std::array<uint8_t, 27> hand{};  // only when shown
        int32_t ghostsInHand = 0;        // only when shown
    };

    MajTablePosition seat = MajTablePosition::Center;
    // Lacking suit as a set value 0-2, or -1 when not chosen yet.
    int32_t lackingSet = -1;
    // Concealed tiles by kind, ghosts counted apart.
    std::array<uint8_t, 27> hand{};
    int32_t ghostsInHand = 0;
    // Melds laid down (pongs and kongs; flower kongs are not melds).
    int32_t meldCount = 0;
    std::array<uint8_t, 4> meldKinds{};
    std::array<bool, 4> meldKongs{};
    // Copies of each kind the seat can see: its own tiles and every open tile.
    std::array<uint8_t, 27> visible{};
    std::vector<int32_t> ghosts;
    int32_t wallCount = 0;
    // The other seats in the order of play from this one.
    std::array<Opponent, 3> opponents{};
    std::vector<SeatOption> options;

    // The index of the offered exchange that gives away these faces (kinds, in any order; a ghost
    // counts as no face); -1 when none is offered.
    int32_t ExchangeOptionOf(std::array<int32_t, 3> kinds) const;

    // Builds the view from the seat's own (masked) snapshot.
    static SeatView FromSnapshot(const MajGame& snapshot);
};

}  // namespace scmj::rules
