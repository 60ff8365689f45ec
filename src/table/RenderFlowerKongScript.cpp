/*
 * Lays tiles in a grid whose next cell follows from the number of tiles held, and shifts a
 * neighbouring anchor once. Set clears and adds tile by tile in turn order; the shift outlives
 * Clear and is undone by Reset alone.
 */
#include "table/RenderFlowerKongScript.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "table/MajRenderExtensions.h"
#include "table/TileGrid.h"
#include "table/TilePool.h"

#include <algorithm>

namespace scmj {

void RenderFlowerKongScript::Add(const MajBlock& i) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderFlowerKongScript Add: {0}", i.ToString());
    const glm::vec3 size = TilePool::Instance ? TilePool::Instance->TemplateSize() : glm::vec3(0);
    // Counted from the tiles held: models a redraw dropped this frame are still children.
    const std::size_t n = items.size();
    engine::Node& model = TilePool::Instantiate(i, GetNode().Position(), GetNode().Rotation(), GetNode());
    model.Translate(TileGrid{maxMajWidth, maxMajLength}.Offset(n, size), engine::Space::Self);
    items.push_back(i);
    // The flag lets only the first tile shift the anchor: with a tile 2 units wide it moves 3
    // along its own x axis, and later tiles or a new Set leave it there.
    if (!used && PongPoint) {
        used = true;
        // Saved before the move, as Reset puts back this exact position.
        PongPointOriginPos = PongPoint->Position();
        PongPoint->Translate({1.5f * size.x, 0, 0}, engine::Space::Self);
    }
}

void RenderFlowerKongScript::Set(const std::vector<MajBlock>& tiles) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderFlowerKongScript Set: {}", MajRenderExtensions::ToMajString(tiles));
    Clear();
    std::vector<MajBlock> sorted = tiles;
    std::stable_sort(sorted.begin(), sorted.end(), [](const MajBlock& a, const MajBlock& b) { return a.turn < b.turn; });
    for (const MajBlock& tile : sorted) Add(tile);
}

void RenderFlowerKongScript::Reset() {
    Clear();
    if (used) {
        used = false;
        if (PongPoint) PongPoint->SetPosition(PongPointOriginPos);
    }
}

void RenderFlowerKongScript::Clear() {
    items.clear();
    if (!TilePool::Instance) return;
    for (engine::Node* child : GetNode().ChildList())
        if (!child->IsDestroyRequested()) TilePool::Instance->Destroy(child, 0);
}

}  // namespace scmj
