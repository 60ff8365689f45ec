#pragma once
// The selection state of one tile of the local player's hand: the hand part adds it to each of its
// models. The game service raises and lowers it on touches; only an active tile takes touches.
#include "engine/Component.h"
#include "engine/NodeHandle.h"
#include "session/IMajSelectableBlock.h"

#include <cstdint>
#include <string>

namespace scmj {

class MajBlockScript : public engine::Component, public IMajSelectableBlock {
public:
    MajBlockScript() = default;
    MajBlockScript(int32_t tileIndex, int32_t majId, engine::NodeHandle select, engine::NodeHandle unselect)
        : index_(tileIndex), MajId_(majId), pointSelect(select), pointUnSelect(unselect) {}

    int32_t index() const override { return index_; }
    int32_t MajId() const override { return MajId_; }
    engine::NodeHandle TileNode() const override { return GetNode(); }

    void Active(bool active) { isActive = active; }
    bool IsActive() const { return isActive; }
    // Stores the flag and moves the model to the height of `pointSelect` (selected) or of
    // `pointUnSelect` (not), keeping its place across the table. The table's up is world +y.
    void OnSelectChange(bool selected) override;
    // "MajBlockScript(筒3, index=5, MajId=35)"
    std::string ToString() const override;

    int32_t index_ = 0;
    int32_t MajId_ = 0;
    // Its world height is the height of a raised tile.
    engine::NodeHandle pointSelect;
    // Its world height is the height of a tile in the row (the hand part's own node).
    engine::NodeHandle pointUnSelect;
    bool isActive = false;
    bool isSelected = false;
};

}  // namespace scmj
