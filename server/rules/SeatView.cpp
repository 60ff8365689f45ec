/*
 * Condenses a snapshot into per-kind counts for the computer player. One pass over the tiles fills
 * the wall count, visible copies, concealed hand and meld rows; the melds are then rebuilt from
 * the row counts, and the options are copied last. Ghost ids have to be loaded before that pass,
 * because they decide where a tile is counted.
 */
#include "rules/SeatView.h"

#include <algorithm>

#include "rules/detail/TileIndex.h"

namespace scmj::rules {

SeatView SeatView::FromSnapshot(const MajGame& snapshot) {
    SeatView view;
    view.seat = snapshot.playerPosition;
    // Without table data the view keeps its defaults apart from the seat, and offered options are
    // not copied either.
    if (!snapshot.tableData) return view;
    const MajTableData& table = *snapshot.tableData;
    if (table.ghosts) view.ghosts = *table.ghosts;
    const auto isGhost = [&view](int32_t id) {
        return std::find(view.ghosts.begin(), view.ghosts.end(), id) != view.ghosts.end();
    };
    // The enum is one above the set value, so the subtraction gives 0 to 2; None leaves the
    // default in place.
    if (table.seats)
        for (const MJSeatState& state : *table.seats)
            if (state.seat == view.seat && state.lacking != MJSeatState::Lack::None)
                view.lackingSet = static_cast<int32_t>(state.lacking) - 1;
    if (table.majBlocks) {
        // Pong and kong rows of the seat, grouped by tile kind (a kind holds one meld at most).
        std::array<uint8_t, 27> meldTiles{};
        for (const MajBlock& block : *table.majBlocks) {
            // Wall tiles are counted before the id test below, which would drop them when their
            // ids are masked.
            if (block.owner == MajTablePosition::Center) {
                ++view.wallCount;
                continue;
            }
            // Masked tiles have no face to count, and a mirror would count its tile a second time.
            if (block.mirror || !detail::IsSuitId(block.id)) continue;
            const auto kind = static_cast<std::size_t>(detail::KindOf(block.id));
            ++view.visible[kind];
            if (block.owner != view.seat) continue;
            if (block.state == MajState::Hand) {
                if (isGhost(block.id)) ++view.ghostsInHand;
                else ++view.hand[kind];
            } else if ((block.state == MajState::Pong || block.state == MajState::Kong) && !isGhost(block.id)) {
                ++meldTiles[kind];
            }
        }
        // Three tiles of a kind read as a pong, four as a kong; melds come out in order of kind,
        // not in the order they were laid.
        for (std::size_t kind = 0; kind < 27 && view.meldCount < 4; ++kind) {
            if (meldTiles[kind] < 3) continue;
            view.meldKinds[static_cast<std::size_t>(view.meldCount)] = static_cast<uint8_t>(kind);
            view.meldKongs[static_cast<std::size_t>(view.meldCount)] = meldTiles[kind] == 4;
            ++view.meldCount;
        }
    }
    if (snapshot.options) {
        // One entry per offered option, in the same order, so that an index into the view also
        // fits the snapshot's list.
        for (const MajOption& offered : *snapshot.options) {
            SeatOption option;
            option.op = offered.op;
            if (offered.blocks)
                for (const MajBlock& block : *offered.blocks)
                    if (option.count < 4) option.ids[static_cast<std::size_t>(option.count++)] = block.id;
            view.options.push_back(option);
        }
    }
    return view;
}

}  // namespace scmj::rules
