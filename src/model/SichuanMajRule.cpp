/*
 * Builds a shuffled wall with two dice rolls and a dealer, and deals the opening hands from it.
 * The id list is made once per rule object; each new table shuffles a copy and numbers the tiles
 * afterwards, so an index is a place in the wall. Deal relies on that numbering and is a separate
 * step that the caller has to take.
 */
#include "SichuanMajRule.h"

#include <algorithm>
#include <chrono>

#include "MajBlockBuilder.h"
#include "MajExtensions.h"
#include "ShuffleExtensions.h"

namespace scmj {
namespace {

std::vector<int32_t> BuildAllIds() {
    std::vector<int32_t> ids;
    ids.reserve(SichuanMajRule::TotalBlockCount);
    // 9 numbers * 3 suits * 4 copies = 108. A seeded shuffle starts from this order, so changing
    // the nesting changes the table a given seed yields.
    for (int32_t number = 1; number <= 9; ++number)
        for (MajSet set : {MajSet::Dots, MajSet::Bamboo, MajSet::Characters})
            for (int copy = 0; copy < 4; ++copy)
                ids.push_back(MajBlockBuilder::MajSetAndNumberToMajId(set, number));
    return ids;
}

}  // namespace

SichuanMajRule::SichuanMajRule() : AllMajBlockId(BuildAllIds()) {}

MajTableData SichuanMajRule::CreateInitalMajTable(MajTablePosition dealerPosition) {
    std::mt19937_64 generator(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        std::random_device{}());
    return CreateInitalMajTable(dealerPosition, generator);
}

MajTableData SichuanMajRule::CreateInitalMajTable(MajTablePosition dealerPosition,
                                                  std::mt19937_64& generator) {
    MajBlockBuilder builder;
    MajTableData table;
    table.dealerPosition = dealerPosition;
    std::uniform_int_distribution<int32_t> die(1, 6);
    // The dice are drawn before the shuffle from the same generator; another order would also
    // change the table for a seed.
    table.dice1 = die(generator);
    table.dice2 = die(generator);
    std::vector<int32_t> ids = AllMajBlockId;
    ShuffleExtensions::Shuffle(ids, generator);
    auto& blocks = table.majBlocks.emplace();
    blocks.reserve(ids.size());
    // Numbering before the shuffle would tie each index to a face, and Deal would give East the
    // same tiles every time.
    for (int32_t id : ids) blocks.push_back(builder.NewMajBlockById(id));
    return table;
}

MajTableData SichuanMajRule::NewMajTable(const std::optional<MajTableData>& old) {
    const MajTablePosition dealer =
        old ? MajExtensions::Next(old->dealerPosition) : MajTablePosition::East;
    return CreateInitalMajTable(dealer);
}

void SichuanMajRule::Deal(MajTableData& table) {
    if (!table.majBlocks) return;
    auto& blocks = *table.majBlocks;
    struct Share {
        int32_t first, last;
        MajTablePosition seat;
    };
    static constexpr Share shares[] = {{0, 12, MajTablePosition::East},
                                       {13, 25, MajTablePosition::South},
                                       {26, 38, MajTablePosition::West},
                                       {39, 52, MajTablePosition::North}};
    for (const Share& share : shares) {
        for (int32_t i = share.first; i <= share.last; ++i) {
            // Searches by index because every erase shifts the positions: once tile 0 has moved to
            // the back, tile 1 stands at position 0.
            const auto found = std::find_if(blocks.begin(), blocks.end(),
                                            [i](const MajBlock& block) { return block.index == i; });
            // A missing index leaves the seat one tile short.
            if (found == blocks.end()) continue;
            // Copied first, since erase invalidates found. Appending the copy keeps the undealt
            // tiles, 53 to 107 on a fresh table, in front and in order.
            MajBlock dealt = *found;
            blocks.erase(found);
            dealt.owner = share.seat;
            dealt.state = MajState::Hand;
            blocks.push_back(dealt);
        }
    }
}

}  // namespace scmj
