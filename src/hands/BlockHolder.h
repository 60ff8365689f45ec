#pragma once
// One slot of a hand row. A tile slot carries its tile and model; a gap placeholder (no tile,
// target width 0) shrinks away where a tile left; an insertion placeholder (the drawn tile and a
// blank model, growing from width 0) marks where a drawn tile will land.
#include "engine/NodeHandle.h"
#include "model/MajBlock.h"

#include <optional>

namespace scmj {

struct BlockHolder {
    std::optional<MajBlock> block;
    engine::NodeHandle node;
    // The width this slot is animating to.
    float targetWidth = 0;
    // Free space before the tile: the gap that sets a drawn tile apart.
    float padding = 0;
    // The slot's width now, padding not counted.
    float width = 0;

    bool IsGap() const { return !block && targetWidth == 0; }
};

}  // namespace scmj
