/*
 * Lays one seat's tiles as a double row under `view` and takes them away by index. Set clears,
 * shows `view` and builds the models; Initial does the same and then hides `view` again. A
 * destroyed model can stay in the child list for a while, so Remove and Clear pass over children
 * already asked to go. Removes hands its list to a coroutine that calls Remove at a measured pace.
 */
#include "table/RenderWallScript.h"

#include "engine/Async.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scope.h"
#include "table/MajRenderExtensions.h"
#include "table/TilePool.h"

#include <algorithm>

namespace scmj {

void RenderWallScript::Set(const std::vector<MajBlock>& items) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderWallScript Set: {0}, {1}", items.size(), MajRenderExtensions::ToMajString(items));
    Clear();
    if (view) view->SetActive(true);
    std::vector<MajBlock> sorted = items;
    std::sort(sorted.begin(), sorted.end(), [](const MajBlock& a, const MajBlock& b) { return a.index < b.index; });
    const glm::vec3 size = TilePool::Instance ? TilePool::Instance->TemplateSize() : glm::vec3(0);
    engine::Node& parent = view ? *view : GetNode();
    for (size_t k = 0; k < sorted.size(); ++k) {
        engine::Node& model = TilePool::Instantiate(sorted[k], GetNode().Position(), GetNode().Rotation(), parent);
        // Neighbours in index order share a stack: k = 5 gives stack 2 and, being odd, the upper
        // layer, so the tile moves by (-2 * size.x, 0, size.y).
        const float stack = static_cast<float>(k / 2);
        model.Translate({-size.x * stack, 0, k % 2 == 1 ? size.y : 0.0f}, engine::Space::Self);
        // The lower layer lies in the shadow of the upper one.
        if (k % 2 == 0)
            for (auto* renderer : model.GetComponentsInChildren<engine::Renderer>(true)) renderer->castShadows = false;
    }
}

void RenderWallScript::Initial(const std::vector<MajBlock>& items) {
    Set(items);
    if (view) view->SetActive(false);
}

void RenderWallScript::Remove(const MajBlock& i) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderWallScript Remove: {0}", i.ToString());
    if (!view || !TilePool::Instance) return;
    for (engine::Node* child : view->ChildList()) {
        if (child->IsDestroyRequested() || !TilePool::NamedForIndex(child->Name(), i.index)) continue;
        TilePool::Instance->Destroy(child, 0);
        return;
    }
}

void RenderWallScript::Removes(const std::vector<MajBlock>& items) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderWallScript Removes: {}", MajRenderExtensions::ToMajString(items));
    engine::Scope::Use use(Lifetime());
    engine::Spawn(RemoveOneByOne(items));
}

// Holds its own copy of the tiles, because it goes on after Removes has returned and the caller's
// vector may be gone.
engine::Task<void> RenderWallScript::RemoveOneByOne(std::vector<MajBlock> items) {
    int count = 0;
    for (const MajBlock& item : items) {
        ++count;
        Remove(item);
        // Thirteen tiles pause after the 4th, 8th and 12th.
        if (count % 4 == 0) co_await Utils::Async::Delay(RemovePause);
    }
}

void RenderWallScript::Reset() {
    if (view) view->SetActive(false);
    Clear();
}

void RenderWallScript::Clear() {
    if (!view || !TilePool::Instance) return;
    for (engine::Node* child : view->ChildList())
        if (!child->IsDestroyRequested()) TilePool::Instance->Destroy(child, 0);
}

}  // namespace scmj
