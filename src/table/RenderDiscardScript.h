#pragma once
// The discard pool of one seat: discarded tiles in rows of six before the seat, the newest
// animated into its place. It plays the lightning on a tile that leaves the pool to be won and
// tells the table renderer when a tile has landed or left (to hide the last-discard marker).
// A component on the seat's discard anchor; the tile models are its node's children.
#include "engine/Component.h"
#include "table/IMajRenderPartX.h"

#include <functional>
#include <vector>

namespace engine {
class Node;
}

namespace scmj {

class LightingEffect3D;

class RenderDiscardScript : public engine::Component, public IMajRenderPartX {
public:
    std::string PartName() const override { return "RenderDiscardScript"; }

    void Reset() override { Clear(); }
    void Clear() override;
    // Lays the tiles out in the order of their turns (the list is sorted in place).
    void Set(std::vector<MajBlock>& items);
    void Set(const std::vector<MajBlock>& items) override;
    engine::Task<void> ShowBlockAsync(bool) override { return Refuse("ShowBlock"); }
    engine::Task<void> InitialAsync(std::vector<MajBlock>) override { return Refuse("Initial"); }
    engine::Task<void> AddAsync(MajBlock i) override;
    engine::Task<void> AddsAsync(std::vector<MajBlock>) override { return Refuse("Adds"); }
    engine::Task<void> RemoveAsync(MajBlock i) override;
    engine::Task<void> RemovesAsync(std::vector<MajBlock>) override { return Refuse("Removes"); }

    LightingEffect3D* lightingEffect = nullptr;
    std::function<void(engine::Node&)> onAdded;
    std::function<void()> onRemoved;
    std::vector<MajBlock> items;

private:
    // A model of `i` at the next free slot.
    engine::Node& Place(const MajBlock& i);
};

}  // namespace scmj
