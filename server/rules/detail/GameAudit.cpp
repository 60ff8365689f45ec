/*
 * Cross-checks two descriptions of the same tiles: the lists that hold them (wall, hands, melds,
 * flower rows) and each tile's own record. The lists are walked first, noting for every tile how
 * often and where it turns up; then each record is compared with those notes. Face totals and
 * mirror copies are checked last. Nothing is modified, and the first fault to be returned ends the
 * audit.
 */
#include "rules/detail/GameAudit.h"

#include <array>

#include "model/hand/detail/TileIndex.h"

namespace scmj::rules::detail {
namespace {

// Where the lists put one tile. Seat and state come from the last list that named it, so they mean
// something only when count is 1.
struct Place {
    int32_t count = 0;
    int32_t seat = -1;  // -1 the wall
    MajState state = MajState::Init;
};

std::string Describe(const MajBlock& block) { return block.ToString(); }

}  // namespace

std::string AuditTiles(const GameState& state) {
    // Checked first because the record loop below indexes the first 108 entries.
    if (state.tiles.size() < 108) return "fewer than 108 tiles";
    std::array<Place, 108> places{};
    // Refuses an index outside the array before using it. A tile listed twice is no fault yet; it
    // shows up later as a count of 2.
    const auto put = [&places](int32_t tile, int32_t seat, MajState kind) -> std::string {
        if (tile < 0 || tile >= 108) return "a list holds tile " + std::to_string(tile);
        Place& place = places[static_cast<std::size_t>(tile)];
        ++place.count;
        place.seat = seat;
        place.state = kind;
        return {};
    };
    std::string fault;
    // Entries before drawPos have left the wall, so only the rest count as wall tiles.
    for (int32_t k = state.drawPos; k < 108 && fault.empty(); ++k)
        fault = put(state.wallOrder[static_cast<std::size_t>(k)], -1, MajState::Init);
    for (SeatIndex s = 0; s < kSeatCount && fault.empty(); ++s) {
        const SeatData& seat = state.seats[s];
        for (int16_t tile : seat.hand)
            if (fault.empty()) fault = put(tile, static_cast<int32_t>(s), MajState::Hand);
        for (const MeldRecord& meld : seat.melds) {
            // The size is checked before the meld's tiles are read, as the loop below trusts count
            // as its bound.
            if (meld.count != (meld.kong ? 4 : 3)) return "seat " + std::to_string(s) + " has a meld of " + std::to_string(meld.count);
            for (int32_t k = 0; k < meld.count && fault.empty(); ++k)
                fault = put(meld.tiles[static_cast<std::size_t>(k)], static_cast<int32_t>(s), meld.kong ? MajState::Kong : MajState::Pong);
        }
        // Flower rows carry the state Kong in the tile records, the same as a kong meld.
        for (int16_t tile : seat.flowers)
            if (fault.empty()) fault = put(tile, static_cast<int32_t>(s), MajState::Kong);
    }
    if (!fault.empty()) return fault;
    std::array<int32_t, 27> faces{};
    for (int32_t i = 0; i < 108; ++i) {
        const MajBlock& block = state.tiles[static_cast<std::size_t>(i)];
        const Place& place = places[static_cast<std::size_t>(i)];
        if (block.index != i || block.mirror || !IsSuitId(block.id)) return "tile " + std::to_string(i) + " is " + Describe(block);
        ++faces[static_cast<std::size_t>(KindOf(block.id))];
        // These four states require exactly one listing, all others none. A discard still left in
        // a hand has count 1 where 0 is expected, and is reported.
        const bool listed = block.state == MajState::Init || block.state == MajState::Hand ||
                            block.state == MajState::Pong || block.state == MajState::Kong;
        if (place.count != (listed ? 1 : 0))
            return Describe(block) + " is in " + std::to_string(place.count) + " places";
        // Tiles outside the lists still need an owner, and one in MayKongHu must be the tile
        // currently open to claims.
        if (!listed) {
            if (block.owner == MajTablePosition::Center) return Describe(block) + " has no holder";
            if (block.state == MajState::MayKongHu && state.claimTile != i) return Describe(block) + " is held for robbing out of turn";
            continue;
        }
        // Positions start at 1 and seats at 0, so seat 0 maps to position 1; the wall's -1 maps to
        // Center.
        const MajTablePosition owner = place.seat < 0 ? MajTablePosition::Center : static_cast<MajTablePosition>(place.seat + 1);
        if (block.owner != owner || block.state != place.state)
            return Describe(block) + " lies in the " + (place.seat < 0 ? std::string("wall") : "place of seat " + std::to_string(place.seat)) +
                   " as " + std::string(ToString(place.state));
    }
    for (int32_t kind = 0; kind < 27; ++kind)
        if (faces[static_cast<std::size_t>(kind)] != 4) return "face " + std::to_string(IdOf(kind)) + " is there " + std::to_string(faces[static_cast<std::size_t>(kind)]) + " times";
    // Copies made for wins are appended behind the real tiles, and their index still has to equal
    // their position.
    for (std::size_t i = 108; i < state.tiles.size(); ++i) {
        const MajBlock& copy = state.tiles[i];
        if (!copy.mirror || copy.state != MajState::Win || copy.index != static_cast<int32_t>(i)) return "copy " + Describe(copy);
    }
    return {};
}

}  // namespace scmj::rules::detail
