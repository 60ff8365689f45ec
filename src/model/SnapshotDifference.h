#pragma once
// The tiles of a new snapshot that have no equal tile (MajBlock equality) in the old one, in the
// new snapshot's order, each once. Linear in the number of tiles; one allocation (the result).
#include <span>
#include <vector>

#include "MajBlock.h"

namespace scmj {

std::vector<MajBlock> SnapshotDifference(std::span<const MajBlock> oldBlocks,
                                         std::span<const MajBlock> newBlocks);

}  // namespace scmj
