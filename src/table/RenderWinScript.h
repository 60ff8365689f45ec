#pragma once
// The tiles a seat has won, in a grid; a mirror copy (the same tile won by a second seat) is
// drawn see-through, and every tile that arrives plays the win effect. A component of its anchor.
#include "engine/Component.h"
#include "engine/Material.h"
#include "table/IMajRenderPartX.h"

namespace engine {
class Node;
}

namespace scmj {

class LightingEffect3D;

class RenderWinScript : public engine::Component, public IMajRenderPartX {
public:
    std::string PartName() const override { return "RenderWinScript"; }
    void Reset() override { Clear(); }
    void Clear() override;
    void Set(const std::vector<MajBlock>& items) override;
    engine::Task<void> AddAsync(MajBlock i) override;
    engine::Task<void> ShowBlockAsync(bool) override { return Refuse("ShowBlockAsync"); }
    engine::Task<void> InitialAsync(std::vector<MajBlock>) override { return Refuse("Initial"); }
    engine::Task<void> AddsAsync(std::vector<MajBlock>) override { return Refuse("Adds"); }
    engine::Task<void> RemoveAsync(MajBlock) override { return Refuse("Remove"); }
    engine::Task<void> RemovesAsync(std::vector<MajBlock>) override { return Refuse("Removes"); }

    int maxMajWidth = 6;
    int maxMajLength = 1;
    // The side the effect comes from.
    MajTablePosition pos = MajTablePosition::Center;
    LightingEffect3D* lightingEffect = nullptr;
    engine::Material transparentMaterial;
    std::vector<MajBlock> items;

    // The look of a mirror copy: the tile's own face, half see-through.
    static engine::Material SeeThrough(engine::Material face);

private:
    engine::Node& Place(const MajBlock& i);
};

}  // namespace scmj
