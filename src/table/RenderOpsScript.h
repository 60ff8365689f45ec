#pragma once
// The meld row of one seat (chows, pongs, kongs): melds laid one after another with half a tile
// between them, the first tile of a concealed kong turned round, a new meld slid into place, and
// the whole row laid out again when a meld goes (a pong raised to a kong goes and comes back as a
// kong). A component on the seat's meld anchor; the tile models are its node's children. The row
// grows along the anchor's +x on render layer 0 and along -x on any other layer.
#include "engine/Component.h"
#include "engine/NodeHandle.h"
#include "table/IMajRenderPartX.h"

#include <vector>

namespace engine {
class Node;
}

namespace scmj {

class RenderOpsScript : public engine::Component, public IMajRenderPartX {
public:
    std::string PartName() const override { return "RenderOpsScript"; }

    // Clear, and the row's tiles start again from none.
    void Reset() override;
    // Takes the models away but keeps rawItems (Set(rawItems) lays that very list out again).
    void Clear() override;
    // Lays the tiles out grouped into melds by turn: single tiles first, then the melds, each in
    // the order of their turns.
    void Set(const std::vector<MajBlock>& items) override;
    engine::Task<void> ShowBlockAsync(bool) override { return Refuse("ShowBlock"); }
    engine::Task<void> InitialAsync(std::vector<MajBlock>) override { return Refuse("Initial"); }
    engine::Task<void> AddAsync(MajBlock) override { return Refuse("Add"); }
    engine::Task<void> AddsAsync(std::vector<MajBlock> items) override;
    engine::Task<void> RemoveAsync(MajBlock) override { return Refuse("Remove"); }
    // Takes away the meld whose first tile has the face of the argument's first tile; done when
    // the call returns.
    engine::Task<void> RemovesAsync(std::vector<MajBlock> items) override;

    std::vector<MajBlock> rawItems;
    std::vector<std::vector<MajBlock>> items;

private:
    std::vector<engine::Node*> LayOut(const std::vector<MajBlock>& meld);
    engine::Task<void> SlideIn(std::vector<engine::NodeHandle> models);
};

}  // namespace scmj
