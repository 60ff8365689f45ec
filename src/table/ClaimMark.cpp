/*
 * Raises and recolours the model of the tile on offer, and undoes both later. Show takes the first
 * claim option whose block has a model in the pool, saves that model's position and colour, then
 * changes them; Clear writes the saved values back. One tile at most is marked at a time.
 */
#include "table/ClaimMark.h"

#include "engine/Renderer.h"
#include "table/DeskSkin.h"
#include "table/MajTileScript.h"
#include "table/TilePool.h"

namespace scmj {

namespace {

bool IsClaim(MajOperation op) {
    return op == MajOperation::Pong || op == MajOperation::Kong || op == MajOperation::Win || op == MajOperation::KongHu;
}

engine::Node* ModelOf(int32_t index) {
    if (TilePool::Instance == nullptr) return nullptr;
    for (const auto& handle : TilePool::Instance->ModelHolder) {
        engine::Node* model = handle.Get();
        const auto* tile = model ? model->GetComponent<MajTileScript>() : nullptr;
        // A claim takes a discard or a tile added to a kong, never one still in a hand (an
        // opponent's hand may keep a face-down model of that index).
        if (!tile || model->IsDestroyRequested() || tile->Data.index != index || tile->Data.state == MajState::Hand)
            continue;
        return model;
    }
    return nullptr;
}

}  // namespace

void ClaimMark::Show(const std::vector<MajOption>& options) {
    engine::Node* target = nullptr;
    for (const MajOption& option : options) {
        if (!IsClaim(option.op) || !option.blocks) continue;
        for (const MajBlock& block : *option.blocks)
            if ((target = ModelOf(block.index)) != nullptr) break;
        if (target) break;
    }
    // The same tile offered again stays raised, with its saved rest values untouched.
    if (target == _marked.Get() && target != nullptr) return;
    // The old tile must be put back before the saved position and colour are overwritten with
    // those of the new one.
    Clear();
    if (!target) return;
    auto* renderer = target->GetComponentInChildren<engine::Renderer>(true);
    _marked = *target;
    _restPosition = target->Position();
    _restColor = renderer ? renderer->material.color : glm::vec4(1.0f);
    // The lift is along world y: a tile 0.02 thick rises by 0.012.
    target->SetPosition(_restPosition + glm::vec3(0, TilePool::Instance->TemplateSize().y * Lift, 0));
    if (renderer && TilePool::Instance->deskSkin) renderer->material.color = TilePool::Instance->deskSkin->TileMaterialSelect.color;
}

void ClaimMark::Clear() {
    // The model may have been destroyed, or be about to be, while marked; then there is nothing to
    // put back.
    if (engine::Node* marked = _marked.Get(); marked != nullptr && !marked->IsDestroyRequested()) {
        marked->SetPosition(_restPosition);
        if (auto* renderer = marked->GetComponentInChildren<engine::Renderer>(true)) renderer->material.color = _restColor;
    }
    _marked = {};
}

}  // namespace scmj
