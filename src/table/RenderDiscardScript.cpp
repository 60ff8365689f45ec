/*
 * Keeps a list of discards in step with the tile models under its node, the list's length giving
 * the slot of the next tile. Laying out a whole list and adding a single tile both go through
 * Place; only the single add plays a sound and moves the model into position. Removal finds a
 * model by tile index and leaves the other models where they are.
 */
#include "table/RenderDiscardScript.h"

#include "audio/MajAudio.h"
#include "audio/SourceManager.h"
#include "engine/Async.h"
#include "engine/AsyncAnimator.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "hud/LightingEffect3D.h"
#include "table/MajRenderExtensions.h"
#include "table/MajTileScript.h"
#include "table/TilePool.h"

#include <algorithm>

namespace scmj {

void RenderDiscardScript::Clear() {
    items.clear();
    for (engine::Node* child : GetNode().ChildList()) TilePool::Instance->Destroy(child, 0);
}

void RenderDiscardScript::Set(const std::vector<MajBlock>& items) {
    // The copy is a non-const list, so the call below picks the sorting overload and the caller's
    // order stays untouched.
    std::vector<MajBlock> copy = items;
    Set(copy);
}

void RenderDiscardScript::Set(std::vector<MajBlock>& tiles) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderDiscardScript Set: {0}", MajRenderExtensions::ToMajString(tiles));
    Clear();
    std::stable_sort(tiles.begin(), tiles.end(), [](const MajBlock& a, const MajBlock& b) { return a.turn < b.turn; });
    for (const auto& tile : tiles) Place(tile);
}

engine::Node& RenderDiscardScript::Place(const MajBlock& i) {
    const glm::vec3 size = TilePool::Instance->TemplateSize();
    const auto n = static_cast<float>(items.size());
    // With seven tiles held, the next goes to column 7 % 6 = 1 and row floor(7 / 6) = 1.
    const float column = static_cast<float>(items.size() % 6);
    const float row = std::floor(n / 6.0f);
    engine::Node& model = TilePool::Instantiate(i, GetNode().Position(), GetNode().Rotation(), GetNode());
    model.Translate(glm::vec3(-size.x * column, -size.z * row, 0.0f));
    items.push_back(i);
    return model;
}

engine::Task<void> RenderDiscardScript::AddAsync(MajBlock i) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderDiscardScript AddAsync: {0}", i.ToString());
    engine::Node& model = Place(i);
    const engine::NodeHandle handle = model;
    if (SourceManager::Ins != nullptr) SourceManager::Ins->PlayEffect(MajAudio::GetAssistant(AssistantType::chupai));
    const glm::vec3 target = model.Position();
    // The resting place is read before this nudge, so the animation can return to it.
    model.Translate(glm::vec3(-0.01f, -0.01f, 0.0f));
    const glm::vec3 start = model.Position();
    co_await Utils::Async::Delay(0.3f);
    co_await Utils::AsyncAnimator::Position::FromTo(handle, start, target, 0.15f);
    // The model may be gone after the two waits, hence the handle rather than the reference.
    if (engine::Node* landed = handle.Get(); landed != nullptr && onAdded) onAdded(*landed);
}

engine::Task<void> RenderDiscardScript::RemoveAsync(MajBlock i) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderDiscardScript RemoveAsync: {0}", i.ToString());
    engine::NodeHandle found;
    for (engine::Node* child : GetNode().ChildList()) {
        const auto* tile = child->GetComponent<MajTileScript>();
        // Models already due for destruction can still be listed as children and must not match.
        if (tile != nullptr && !child->IsDestroyRequested() && tile->Data.index == i.index) {
            found = *child;
            break;
        }
    }
    // Dropped before the early return, so the list forgets the tile even when no model is found.
    std::erase_if(items, [&](const MajBlock& held) { return held.index == i.index; });
    if (!found) co_return;
    if (onRemoved) onRemoved();
    if (i.state == MajState::Win && lightingEffect != nullptr) co_await lightingEffect->Play(found);
    TilePool::Instance->Destroy(i, 0);
}

}  // namespace scmj
