#pragma once
// A touchable tile of the local player's hand, as the game service sees it: the hand's tile
// selection component implements it; the service raises and lowers it on touches.
#include <cstdint>
#include <string>

#include "engine/NodeHandle.h"

namespace scmj {

class IMajSelectableBlock {
public:
    virtual ~IMajSelectableBlock() = default;
    // The tile instance's `MajBlock.index`.
    virtual int32_t index() const = 0;
    // The tile's face id (`MajBlock.id`).
    virtual int32_t MajId() const = 0;
    // Raises the tile (true) or lowers it back into the hand (false).
    virtual void OnSelectChange(bool isSelected) = 0;
    virtual std::string ToString() const = 0;
    // The node that carries the tile: a selection ends when that node is destroyed.
    virtual engine::NodeHandle TileNode() const = 0;
};

}  // namespace scmj
