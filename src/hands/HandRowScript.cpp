/*
 * Lays out a row of tile slots from their widths and paddings and animates the changes. TakeOut
 * empties a slot and may return a placeholder, which the caller puts into the row before
 * _AniInsert flies the drawn tile there. The gap animation changes the widths, and _RenderNow
 * turns them into positions. Both animations hold a guard while they run, which RowSettled waits
 * on. TilePool::Instance must be set, as tile sizes and models come from it.
 */
#include "hands/HandRowScript.h"

#include "engine/Async.h"
#include "engine/AsyncAnimator.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/WhenAll.h"
#include "session/MajService.h"
#include "table/TilePool.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <utility>

namespace scmj {

float HandRowScript::W() { return TilePool::Instance->TemplateSize().x; }
float HandRowScript::H() { return TilePool::Instance->TemplateSize().y; }

// Without a service no tile counts as a ghost.
bool HandRowScript::IsGhost(const MajBlock& block) {
    return MajService::Instance != nullptr && MajService::Instance->isGhost(block);
}

std::vector<MajBlock> HandRowScript::Blocks() const {
    std::vector<MajBlock> blocks;
    for (const auto& slot : items)
        if (slot->block && slot->node) blocks.push_back(*slot->block);
    return blocks;
}

// Places each model afresh from the origin, so no error builds up over the frames. With three
// slots of width W and a padding of W/3 on the last, the models stand 0, W and 2W + W/3 along. A
// slot without a model still takes up its width.
void HandRowScript::_RenderNow() {
    const glm::vec3 origin = GetNode().Position();
    float offset = 0;
    for (const auto& slot : items) {
        if (engine::Node* node = slot->node.Get()) {
            node->SetPosition(origin);
            node->Translate(glm::vec3(-(offset + slot->padding), 0.0f, 0.0f));
        }
        offset += slot->padding + slot->width;
    }
}

void HandRowScript::_Sort() {
    // Empty slots must go first, as the comparison below reads every slot's block.
    std::erase_if(items, [](const std::shared_ptr<BlockHolder>& slot) { return !slot->block; });
    // Stable, so tiles of the same face keep their order and do not swap places.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        const bool ghostA = IsGhost(*a->block);
        const bool ghostB = IsGhost(*b->block);
        if (ghostA != ghostB) return ghostA;
        return a->block->id < b->block->id;
    });
}

engine::Task<void> HandRowScript::_AniRemoveGap() {
    if (GapRunning()) co_return;
    // Held until the coroutine ends; this is what makes a second call return at the check above.
    const auto running = _gaps.Hold();
    const float speed = 4.0f * W();
    for (;;) {
        const float step = speed * engine::FrameLoop::Instance().DeltaTime();
        bool changed = false;
        for (const auto& slot : items) {
            if (slot->width != slot->targetWidth) {
                changed = true;
                // min and max stop the step at the target, which the equality tests rely on to end
                // the loop. A slot of full width closes in a quarter of a second.
                slot->width = slot->width < slot->targetWidth ? std::min(slot->width + step, slot->targetWidth)
                                                              : std::max(slot->width - step, slot->targetWidth);
            }
            if (slot->padding != 0) {
                changed = true;
                slot->padding = std::max(slot->padding - step, 0.0f);
            }
        }
        _RenderNow();
        co_await engine::NextFrame();
        // Erased after the frame wait, and only at width 0, so the tiles behind do not jump.
        std::erase_if(items, [](const auto& slot) { return slot->IsGap() && slot->width == slot->targetWidth; });
        if (!changed) break;
    }
}

// Drops only gaps whose width is already 0; one still shrinking keeps its slot, as widths are not
// touched here.
void HandRowScript::_RemoveGapNow() {
    for (const auto& slot : items) slot->padding = 0;
    std::erase_if(items, [](const auto& slot) { return slot->IsGap() && slot->width == slot->targetWidth; });
}

void HandRowScript::ClearRow() {
    items.clear();
    for (engine::Node* child : GetNode().ChildList()) TilePool::Instance->Destroy(child, 0);
}

std::shared_ptr<BlockHolder> HandRowScript::AppendSlot(const MajBlock& block, engine::Node& node, float padding) {
    auto slot = std::make_shared<BlockHolder>();
    slot->block = block;
    slot->node = node;
    // Width and target are equal, so the slot stands open at once and only its padding is left for
    // the gap animation to close.
    slot->width = slot->targetWidth = W();
    slot->padding = padding;
    items.push_back(slot);
    return slot;
}

std::shared_ptr<BlockHolder> HandRowScript::FindSlot(int32_t index) const {
    for (const auto& slot : items)
        if (slot->block && slot->block->index == index) return slot;
    return nullptr;
}

// Compares the slot itself, not its tile: a coroutine's shared pointer keeps a slot alive after
// the row has dropped it.
bool HandRowScript::HoldsSlot(const std::shared_ptr<BlockHolder>& slot) const {
    return slot && slot->block && std::find(items.begin(), items.end(), slot) != items.end();
}

// `removed` must be one of the row's slots. Its width stays as it was, so the row closes only when
// the gap animation runs.
std::shared_ptr<BlockHolder> HandRowScript::TakeOut(const std::shared_ptr<BlockHolder>& removed) {
    removed->block.reset();
    removed->targetWidth = 0;
    TilePool::Instance->Destroy(removed->node.Get(), 0);
    removed->node = {};
    const auto& last = items.back();
    // A padding marks the drawn tile. Nothing has to move in when the removed tile was itself the
    // drawn one, when the last slot does not stand apart or has no tile, or when at most one other
    // slot is left.
    if (removed->padding != 0 || last->padding == 0 || items.size() <= 2 || !last->block) return nullptr;
    auto placeholder = std::make_shared<BlockHolder>();
    placeholder->block = last->block;
    placeholder->targetWidth = W();
    MajBlock blank;
    blank.index = -1;
    blank.id = -1;
    placeholder->node = TilePool::Instantiate(blank, glm::vec3(0.0f), GetNode().Rotation(), GetNode());
    return placeholder;
}

// `index` must be the placeholder's place and the drawn tile must be last. Both slots are held by
// pointer, since closing gaps shifts the indices.
engine::Task<void> HandRowScript::_AniInsert(int index, float pause) {
    engine::Log::Trace("    {0} _AniInsert: {1}", PartName(), index);
    const auto running = _inserts.Hold();
    auto old = items.back();
    auto inserted = items[static_cast<std::size_t>(index)];
    const engine::NodeHandle drawn = old->node;
    // With no model in its slot, _RenderNow cannot pull the flying tile back, and Blocks does not
    // count it twice, as the placeholder carries the same tile.
    old->node = {};
    if (pause > 0) co_await Utils::Async::Delay(pause);
    // The placeholder widens and shifts while the tile flies; FlyTo follows it there.
    co_await engine::WhenAll(_AniRemoveGap(), _MoveUpAndTowards(drawn, inserted->node));
    co_await _MoveDown(drawn);
    TilePool::Instance->Destroy(inserted->node.Get(), 0);
    inserted->node = drawn;
    // Erased by identity, as its index may have changed during the waits.
    std::erase(items, old);
    // Puts the landed model exactly on its slot, taking away any height left over from the flight.
    _RenderNow();
}

engine::Task<void> HandRowScript::RowSettled(bool takes) {
    // One kind can start another (an insert runs the gap animation), so all are looked at again
    // after each wait.
    while (AniInsertRunning() || GapRunning() || (takes && AniTakeRunning())) {
        co_await _inserts.Idle();
        co_await _gaps.Idle();
        if (takes) co_await _takes.Idle();
    }
}

engine::Task<void> HandRowScript::WaitForAnimations() {
    co_await RowSettled(true);
    co_await engine::NextFrame();
}

engine::Task<void> HandRowScript::_AniAdd(engine::NodeHandle node) {
    if (!node) co_return;
    // The turn back takes 90 / 360 = 0.25 seconds.
    node->Rotate(glm::vec3(90.0f, 0.0f, 0.0f), engine::Space::Self);
    co_await Utils::AsyncAnimator::Rotate::Apply(node, glm::vec3(-90.0f, 0.0f, 0.0f), engine::Space::Self, 360.0f);
}

void HandRowScript::SetShadows(engine::Node& model, bool on) {
    for (engine::Renderer* renderer : model.GetComponentsInChildren<engine::Renderer>(true)) {
        renderer->castShadows = on;
        renderer->receiveShadows = on;
    }
}

engine::Task<void> HandRowScript::FlyTo(engine::NodeHandle obj, engine::NodeHandle target, glm::vec3 lift,
                                        float accel, float speedPerAccel, AccelStep nextAccel) {
    if (!obj || !target) co_return;
    glm::vec3 dest = target->Position() + lift;
    // Measured once, so `done` is the share of the starting distance; it can fall again if the
    // target moves away.
    const float distance = glm::length(obj->Position() - dest);
    for (;;) {
        if (!obj || !target) co_return;
        const float frameTime = engine::FrameLoop::Instance().DeltaTime();
        const float left = glm::length(obj->Position() - dest);
        // A flight of no length counts as done, which avoids dividing by zero.
        const float done = distance > 0 ? (distance - left) / distance : 1.0f;
        accel = nextAccel(accel, done, frameTime);
        dest = target->Position() + lift;
        const glm::vec3 position = obj->Position();
        const glm::vec3 towards = dest - position;
        const float length = glm::length(towards);
        const float move = accel * W() * speedPerAccel * frameTime;
        // Lands on the spot when the step would reach it, so it never overshoots; a length of 0
        // also ends up here and is not divided by.
        obj->SetPosition(length <= move ? dest : position + towards * (move / length));
        co_await engine::NextFrame();
        // Either node may be destroyed during the wait, so both handles are tested again before
        // use.
        if (!obj || !target) co_return;
        const glm::vec3 remaining = obj->Position() - dest;
        // The squared distance is compared: 1e-10 means within 0.00001 units.
        if (glm::dot(remaining, remaining) < 1e-10f) co_return;
    }
}

}  // namespace scmj
