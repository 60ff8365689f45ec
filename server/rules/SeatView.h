#pragma once
// What one seat knows, condensed for the bot: its own concealed tiles, its melds, how many copies
// of each tile it can see anywhere, and the options it is offered.
#include <array>
#include <cstdint>
#include <vector>

#include "model/MajGame.h"
#include "model/MajOption.h"

namespace scmj::rules {

struct SeatView {
    MajTablePosition seat = MajTablePosition::Center;
    // Lacking suit as a set value 0-2, or -1 when not chosen yet.
    int32_t lackingSet = -1;
    // Concealed tiles of the seat (ghosts included), by tile id.
    std::vector<MajBlock> hand;
    // Number of melds (pongs and kongs) laid down.
    int32_t meldCount = 0;
    // Copies of each tile id (index id & 0x3f) the seat can see: its own tiles and everything open.
    std::array<uint8_t, 64> visible{};
    std::vector<int32_t> ghosts;
    // Tiles left in the wall.
    int32_t wallCount = 0;
    std::vector<MajOption> options;

    // Builds the view from the seat's own (masked) snapshot.
    static SeatView FromSnapshot(const MajGame& snapshot);
};

}  // namespace scmj::rules
