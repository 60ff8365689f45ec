#include "table/LackingMark.h"

#include "engine/Renderer.h"
#include "model/MajExtensions.h"
#include "session/MajService.h"
#include "table/DeskSkin.h"
#include "table/TilePool.h"

namespace scmj::LackingMark {

std::optional<MajSet> SuitOf(const MajGame& game, MajTablePosition seat) {
    if (!game.tableData || !game.tableData->seats) return std::nullopt;
    for (const MJSeatState& state : *game.tableData->seats)
        if (state.seat == seat && state.lacking != MJSeatState::Lack::None)
            return static_cast<MajSet>(static_cast<int32_t>(state.lacking) - 1);
    return std::nullopt;
}

std::optional<MajSet> OwnSuit() {
    const MajService* service = MajService::Instance;
    if (!service || !service->curGame()) return std::nullopt;
    return SuitOf(*service->curGame(), service->playerPosition());
}

void Paint(engine::Node& model, const MajBlock& block, std::optional<MajSet> suit) {
    auto* renderer = model.GetComponentInChildren<engine::Renderer>(true);
    if (!renderer || !TilePool::Instance || !TilePool::Instance->deskSkin) return;
    const bool lacking = suit && block.id >= 0 && MajExtensions::ToMajSet(block.id) == *suit;
    renderer->material.color = lacking ? Tint : TilePool::Instance->deskSkin->TileMaterialNormal.color;
}

}  // namespace scmj::LackingMark
