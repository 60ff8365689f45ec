#include "model/hand/SeatView.h"

#include <algorithm>

#include "model/hand/detail/HandCounts.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules {
namespace {

// Pong and kong rows grouped by tile kind (a kind holds one meld at most) into the seat's melds.
template <typename Seat>
void LayMelds(const std::array<uint8_t, 27>& meldTiles, Seat& seat) {
    for (std::size_t kind = 0; kind < 27 && seat.meldCount < 4; ++kind) {
        if (meldTiles[kind] < 3) continue;
        seat.meldKinds[static_cast<std::size_t>(seat.meldCount)] = static_cast<uint8_t>(kind);
        seat.meldKongs[static_cast<std::size_t>(seat.meldCount)] = meldTiles[kind] == 4;
        ++seat.meldCount;
    }
}

}  // namespace

SeatView SeatView::FromSnapshot(const MajGame& snapshot) {
    SeatView view;
    view.seat = snapshot.playerPosition;
    if (!snapshot.tableData) return view;
    const MajTableData& table = *snapshot.tableData;
    if (table.ghosts) view.ghosts = *table.ghosts;
    const auto isGhost = [&view](int32_t id) {
        return std::find(view.ghosts.begin(), view.ghosts.end(), id) != view.ghosts.end();
    };
    const auto self = static_cast<int32_t>(view.seat);
    // The opponent slot of a seat: the next one in play first; -1 for the seat itself or none.
    const auto slotOf = [self](MajTablePosition seat) {
        const auto value = static_cast<int32_t>(seat);
        if (value < 1 || value > 4 || self < 1 || self > 4 || value == self) return -1;
        return (value - self + 4) % 4 - 1;
    };
    for (int32_t k = 1; k <= 3; ++k)
        if (self >= 1 && self <= 4) view.opponents[static_cast<std::size_t>(k - 1)].seat = static_cast<MajTablePosition>((self - 1 + k) % 4 + 1);
    if (table.seats)
        for (const MJSeatState& state : *table.seats) {
            const int32_t lacking = state.lacking == MJSeatState::Lack::None ? -1 : static_cast<int32_t>(state.lacking) - 1;
            if (state.seat == view.seat) {
                view.lackingSet = lacking;
                continue;
            }
            const int32_t slot = slotOf(state.seat);
            if (slot < 0) continue;
            Opponent& opponent = view.opponents[static_cast<std::size_t>(slot)];
            opponent.lackingSet = lacking;
            opponent.playing = state.state != MJSeatState::State::Hu && state.state != MJSeatState::State::Lose;
            opponent.shown = state.blockVisible;
        }
    if (table.majBlocks) {
        std::array<std::array<uint8_t, 27>, 4> meldTiles{};
        for (const MajBlock& block : *table.majBlocks) {
            if (block.owner == MajTablePosition::Center) {
                ++view.wallCount;
                continue;
            }
            if (block.mirror || !detail::IsSuitId(block.id)) continue;
            const auto kind = static_cast<std::size_t>(detail::KindOf(block.id));
            ++view.visible[kind];
            const int32_t slot = slotOf(block.owner);
            if (block.owner != view.seat && slot < 0) continue;
            const auto meldRow = static_cast<std::size_t>(slot + 1);
            if (block.state == MajState::Hand) {
                if (slot >= 0) {
                    Opponent& opponent = view.opponents[static_cast<std::size_t>(slot)];
                    if (isGhost(block.id)) ++opponent.ghostsInHand;
                    else ++opponent.hand[kind];
                } else if (isGhost(block.id)) {
                    ++view.ghostsInHand;
                } else {
                    ++view.hand[kind];
                }
            } else if ((block.state == MajState::Pong || block.state == MajState::Kong) && !isGhost(block.id)) {
                ++meldTiles[meldRow][kind];
            }
        }
        LayMelds(meldTiles[0], view);
        for (std::size_t slot = 0; slot < 3; ++slot) LayMelds(meldTiles[slot + 1], view.opponents[slot]);
    }
    if (snapshot.options) {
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

int32_t SeatView::ExchangeOptionOf(std::array<int32_t, 3> kinds) const {
    std::sort(kinds.begin(), kinds.end());
    for (std::size_t i = 0; i < options.size(); ++i) {
        const SeatOption& option = options[i];
        if (option.op != MajOperation::Exchange || option.count != 3) continue;
        std::array<int32_t, 3> faces{};
        for (std::size_t k = 0; k < 3; ++k) {
            const int32_t id = option.ids[k];
            const bool ghost = std::find(ghosts.begin(), ghosts.end(), id) != ghosts.end();
            faces[k] = ghost || !detail::IsSuitId(id) ? -1 : detail::KindOf(id);
        }
        std::sort(faces.begin(), faces.end());
        if (faces == kinds) return static_cast<int32_t>(i);
    }
    return -1;
}

namespace detail {

HandCounts HandCounts::FromView(const SeatView& view) {
    HandCounts counts;
    counts.concealed = view.hand;
    counts.ghosts = view.ghostsInHand;
    counts.lackingSet = view.lackingSet;
    counts.meldCount = view.meldCount;
    counts.meldKinds = view.meldKinds;
    counts.meldKongs = view.meldKongs;
    return counts;
}

HandCounts HandCounts::FromOpponent(const SeatView::Opponent& opponent) {
    HandCounts counts;
    counts.concealed = opponent.hand;
    counts.ghosts = opponent.ghostsInHand;
    counts.lackingSet = opponent.lackingSet;
    counts.meldCount = opponent.meldCount;
    counts.meldKinds = opponent.meldKinds;
    counts.meldKongs = opponent.meldKongs;
    return counts;
}

}  // namespace detail
}  // namespace scmj::rules
