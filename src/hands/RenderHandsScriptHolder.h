#pragma once
// Stands in the set of hands for the local player's own seat, whose tiles the player's hand draws:
// every operation does nothing (a batch of tiles is still refused, as by every hand).
#include "engine/Component.h"
#include "table/IMajRenderPartX.h"

namespace scmj {

class RenderHandsScriptHolder : public engine::Component, public IMajRenderPartX {
public:
    std::string PartName() const override { return "RenderHandsScriptHolder"; }
    void Reset() override {}
    void Clear() override {}
    void Set(const std::vector<MajBlock>&) override {}
    engine::Task<void> ShowBlockAsync(bool) override { co_return; }
    engine::Task<void> InitialAsync(std::vector<MajBlock>) override { co_return; }
    engine::Task<void> AddAsync(MajBlock) override { co_return; }
    engine::Task<void> AddsAsync(std::vector<MajBlock>) override { return Refuse("Adds"); }
    engine::Task<void> RemoveAsync(MajBlock) override { co_return; }
    engine::Task<void> RemovesAsync(std::vector<MajBlock>) override { co_return; }
};

}  // namespace scmj
