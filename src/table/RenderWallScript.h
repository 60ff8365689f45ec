#pragma once
// One seat's stretch of wall: stacks of two tiles laid along the anchor's -x, taken away one by
// one as tiles are dealt and drawn. The tile models are children of `view`, which a game start
// builds hidden and the desk's rise shows. A component of its anchor node.
#include "engine/Component.h"
#include "engine/Task.h"
#include "table/IMajRenderPart.h"
#include "table/RenderNotSupported.h"

namespace engine {
class Node;
}

namespace scmj {

class RenderWallScript : public engine::Component, public IMajRenderPart {
public:
    // Seconds between groups of four tiles taken by Removes.
    static constexpr float RemovePause = 0.05f;

    std::string PartName() const override { return "RenderWallScript"; }
    void Reset() override;
    void Clear() override;
    void Set(const std::vector<MajBlock>& items) override;
    void Initial(const std::vector<MajBlock>& items) override;
    void Remove(const MajBlock& i) override;
    // Starts taking the tiles away, four at a time, and returns at once.
    void Removes(const std::vector<MajBlock>& items) override;
    void Add(const MajBlock&) override { throw RenderNotSupported(PartName(), "Add"); }
    void Adds(const std::vector<MajBlock>&) override { throw RenderNotSupported(PartName(), "Adds"); }

    engine::Node* view = nullptr;

private:
    engine::Task<void> RemoveOneByOne(std::vector<MajBlock> items);
};

}  // namespace scmj
