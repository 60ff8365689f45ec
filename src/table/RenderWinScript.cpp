/*
 * Lays won tiles into a grid directly under the anchor. The size of `items` picks the next cell,
 * so the list and the models have to change together: Place appends to both and Clear empties
 * both. AddAsync places one tile and then waits for its effect, while Set rebuilds the row in turn
 * order without effects.
 */
#include "table/RenderWinScript.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "hud/LightingEffect3D.h"
#include "table/MajRenderExtensions.h"
#include "table/TileGrid.h"
#include "table/TilePool.h"

#include <algorithm>

namespace scmj {

engine::Material RenderWinScript::SeeThrough(engine::Material face) {
    face.transparent = true;
    face.color.a = 0.45f;
    return face;
}

engine::Node& RenderWinScript::Place(const MajBlock& i) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderWinScript Add: {0}", i.ToString());
    const glm::vec3 size = TilePool::Instance ? TilePool::Instance->TemplateSize() : glm::vec3(0);
    // Counted from the tiles held: models a redraw dropped this frame are still children.
    const std::size_t n = items.size();
    const TileGrid grid{maxMajWidth, maxMajLength};
    engine::Node& model = TilePool::Instantiate(i, GetNode().Position(), GetNode().Rotation(), GetNode());
    model.Translate(grid.Offset(n, size), engine::Space::Self);
    auto renderers = model.GetComponentsInChildren<engine::Renderer>(true);
    if (i.mirror && !renderers.empty()) {
        // The see-through material keeps the tile's own face.
        engine::Material look = transparentMaterial;
        // `look` is a copy, so this tile's face does not end up in the transparentMaterial that
        // later mirror tiles start from.
        look.texture = renderers.front()->material.texture;
        look.picture = renderers.front()->material.picture;
        look.textureOffset = renderers.front()->material.textureOffset;
        renderers.front()->material = look;
    }
    if (grid.Layer(n) >= 1)
        for (auto* renderer : renderers) renderer->castShadows = false;
    items.push_back(i);
    return model;
}

// The tile is counted before the effect is awaited, so another tile arriving during the effect
// gets the next cell.
engine::Task<void> RenderWinScript::AddAsync(MajBlock i) {
    engine::Node& model = Place(i);
    if (lightingEffect) co_await lightingEffect->PlayWinEffect(model, pos);
}

void RenderWinScript::Set(const std::vector<MajBlock>& tiles) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderWinScript Set: {}", MajRenderExtensions::ToMajString(tiles));
    Clear();
    std::vector<MajBlock> sorted = tiles;
    // Stable, so tiles of the same turn keep their given order: turns 5, 3, 3 become 3, 3, 5.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MajBlock& a, const MajBlock& b) { return a.turn < b.turn; });
    for (const MajBlock& tile : sorted) Place(tile);
}

void RenderWinScript::Clear() {
    // Emptied even without a pool, so the next tile starts at cell 0.
    items.clear();
    if (!TilePool::Instance) return;
    for (engine::Node* child : GetNode().ChildList())
        if (!child->IsDestroyRequested()) TilePool::Instance->Destroy(child, 0);
}

}  // namespace scmj
