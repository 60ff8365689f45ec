/*
 * Adds, removes and reveals the tiles of one hand, with _isBlockShowed choosing between two forms.
 * While the hand stands closed, changes are animated and a drawn tile moves to a random place in
 * the row; once it is opened, removals sort the row and lay it out at once. ShowBlockAsync opens
 * the hand and Reset closes it again. Single removals wait for running animations, and a take
 * waits for inserts and gaps, so they do not move the same slots together.
 */
#include "hands/RenderHandsScript.h"

#include "engine/Async.h"
#include "engine/AsyncAnimator.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Scope.h"
#include "engine/Node.h"
#include "engine/WhenAll.h"
#include "table/MajRenderExtensions.h"
#include "table/TilePool.h"
#include "util/Extensions.h"

#include <algorithm>

namespace scmj {

namespace {

using Utils::AsyncAnimator;

}  // namespace

engine::Node& RenderHandsScript::CreateTile(const MajBlock& block, glm::vec3 position) {
    engine::Node& hand = GetNode();
    return TilePool::Instantiate(block, position, hand.Rotation(), hand);
}

void RenderHandsScript::Reset() {
    // Takes back the turn and drop of ShowBlockAsync in one step; the flag keeps an unopened hand
    // from being turned.
    if (_isBlockShowed) {
        GetNode().Rotate(glm::vec3(-OpenTurn, 0.0f, 0.0f), engine::Space::Self);
        GetNode().Translate(glm::vec3(0.0f, OpenDrop, 0.0f), engine::Space::World);
    }
    _isBlockShowed = false;
    Clear();
}

void RenderHandsScript::Clear() {
    engine::Log::Trace("    RenderHandsScript Clear: {0}", GetNode().Name());
    ClearRow();
}

void RenderHandsScript::Set(const std::vector<MajBlock>& tiles) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderHandsScript Set: {0}", MajRenderExtensions::ToMajString(tiles));
    ClearRow();
    for (const auto& tile : tiles) AppendSlot(tile, CreateTile(tile, GetNode().Position()), 0);
    // Sorting moves only the slots; the models, all created at the origin, get their places from
    // _RenderNow.
    _Sort();
    _RenderNow();
}

engine::Task<void> RenderHandsScript::ShowBlockAsync(bool show) {
    if (!show || _isBlockShowed) co_return;
    engine::Log::Trace("    RenderHandsScript ShowBlockAsync: {0}", GetNode().Name());
    // Set before the wait, so a second call during the turn does not turn the hand twice.
    _isBlockShowed = true;
    const engine::NodeHandle hand = GetNode();
    co_await engine::WhenAll(
        AsyncAnimator::Rotate::Apply(hand, glm::vec3(OpenTurn, 0.0f, 0.0f), engine::Space::Self, 360.0f),
        AsyncAnimator::Position::To(hand, hand->Position() - glm::vec3(0.0f, OpenDrop, 0.0f), 0.25f));
}

void RenderHandsScript::_InitialAdd(const MajBlock& tile) {
    engine::Node& hand = GetNode();
    engine::Node& model = CreateTile(tile, hand.Position());
    AppendSlot(tile, model, 0);
    // The child count includes the new model: the first tile moves by 0, the third by 2W.
    model.Translate(glm::vec3(-W() * static_cast<float>(hand.ChildCount() - 1), 0.0f, 0.0f));
    model.SetLayer(hand.Layer());
    engine::Scope::Use use(Lifetime());
    // Not awaited, so the tiles of a group stand up together.
    engine::Spawn(_AniAdd(model));
}

engine::Task<void> RenderHandsScript::InitialAsync(std::vector<MajBlock> tiles) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderHandsScript InitialAsync: {0}", MajRenderExtensions::ToMajString(tiles));
    for (auto group : Extensions::Split(tiles, 4)) {
        for (const MajBlock& tile : group) _InitialAdd(tile);
        // Shorter than the 0.25 seconds of a stand-up, so the next group starts while this one is
        // still rising.
        co_await Utils::Async::Delay(0.15f);
    }
}

engine::Task<void> RenderHandsScript::AddAsync(MajBlock i) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderHandsScript AddAsync: {0}", i.ToString());
    engine::Node& model = CreateTile(i, glm::vec3(0.0f));
    // The padding of a third of a tile sets the tile apart and is also how TakeOut later
    // recognises it as the drawn one.
    AppendSlot(i, model, W() / 3.0f);
    _RenderNow();
    co_await _TakeAnimation(model);
}

engine::Task<void> RenderHandsScript::_TakeAnimation(engine::NodeHandle node) {
    if (AniInsertRunning() || GapRunning()) {
        // Hidden while it waits, so the tile does not stand in the row before it has dropped in.
        // The node is tested again afterwards, as it may be gone by then.
        if (node) node->SetActive(false);
        co_await RowSettled(false);
        if (node) node->SetActive(true);
    }
    if (!node) co_return;
    const auto running = _takes.Hold();
    // Read after the wait, when the row has settled and the tile's place is final.
    const glm::vec3 above = node->Position() + glm::vec3(0.0f, 3.0f * H(), 0.0f);
    if (_isBlockShowed) {
        co_await AsyncAnimator::Position::From(node, above, 0.2f);
    } else {
        // Tilted at once and straightened during the fall: 30° at 120° per second takes 0.25
        // seconds, slightly longer than the drop of 0.2.
        node->Rotate(glm::vec3(0.0f, 0.0f, -30.0f), engine::Space::Self);
        co_await engine::WhenAll(
            AsyncAnimator::Position::From(node, above, 0.2f),
            AsyncAnimator::Rotate::Apply(node, glm::vec3(0.0f, 0.0f, 30.0f), engine::Space::Self, 120.0f));
    }
}

engine::Task<void> RenderHandsScript::RemoveAsync(MajBlock i) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderHandsScript RemoveAsync: {0}", i.ToString());
    // Looked up before the wait and checked again after it, since the row can be cleared or the
    // tile removed in between.
    auto removed = FindSlot(i.index);
    if (!removed) co_return;
    co_await WaitForAnimations();
    if (!HoldsSlot(removed)) {
        if (engine::Log::Tracing()) engine::Log::Trace("    RenderHandsScript Remove: {0} left the hand while waiting", i.ToSimpleString());
        co_return;
    }
    if (_isBlockShowed) {
        if (engine::Log::Tracing()) engine::Log::Trace("    RenderHandsScript Remove shown: {0}", i.ToSimpleString());
        // The slot is then reset to width 0 without a tile, which _RemoveGapNow drops at once;
        // sorting brings a drawn tile into its place.
        TilePool::Instance->Destroy(removed->node.Get(), 0);
        *removed = BlockHolder{};
        _RemoveGapNow();
        _Sort();
        _RenderNow();
        co_return;
    }
    if (auto placeholder = TakeOut(removed)) {
        engine::Log::Trace("    Remove is old");
        // TakeOut returns a placeholder only with more than two slots, so the range is never
        // empty. With 14 slots, the emptied one included, the place is 0 to 11, which leaves the
        // drawn tile last, as _AniInsert needs.
        std::uniform_int_distribution<int> place(0, static_cast<int>(items.size()) - 3);
        const int index = place(rng);
        items.insert(items.begin() + index, placeholder);
        co_await _AniInsert(index, 0.5f);
        co_return;
    }
    engine::Log::Trace("    Remove is new added");
    // The emptied slot only has to close here, as no drawn tile moves in.
    co_await _AniRemoveGap();
}

// Lifts the tile first, so it passes above the row; the same lift is given to FlyTo, which keeps
// it at that height over the placeholder. A standing tile also leans by 15°, which _MoveDown takes
// back.
engine::Task<void> RenderHandsScript::_MoveUpAndTowards(engine::NodeHandle obj, engine::NodeHandle target) {
    if (!obj) co_return;
    glm::vec3 lift(0.0f, 0.025f, 0.0f);
    if (_isBlockShowed) {
        co_await AsyncAnimator::Position::To(obj, obj->Position() + lift, 0.1f);
    } else {
        lift = glm::vec3(0.0f, 0.05f, 0.0f);
        co_await engine::WhenAll(
            AsyncAnimator::Rotate::Apply(obj, glm::vec3(0.0f, 0.0f, 15.0f), engine::Space::Self, 90.0f),
            AsyncAnimator::Position::To(obj, obj->Position() + lift, 0.2f));
    }
    // The factor grows by 0.06 a frame, from 0.56 on the first step to the limit of 1.5 on the
    // 17th, so the speed rises from 19.6 W to 52.5 W per second.
    co_await FlyTo(obj, target, lift, 0.5f, 35.0f,
                   [](float accel, float, float) { return std::min(accel + 0.06f, 1.5f); });
}

engine::Task<void> RenderHandsScript::_MoveDown(engine::NodeHandle obj) {
    if (!obj) co_return;
    if (_isBlockShowed) {
        co_await AsyncAnimator::Position::To(obj, obj->Position() - glm::vec3(0.0f, 0.02f, 0.0f), 0.1f);
        co_return;
    }
    // Sinks by 0.025 of the 0.05 lift; the _RenderNow that ends _AniInsert sets the final height.
    co_await engine::WhenAll(
        AsyncAnimator::Rotate::Apply(obj, glm::vec3(0.0f, 0.0f, -15.0f), engine::Space::Self, 90.0f),
        AsyncAnimator::Position::To(obj, obj->Position() - glm::vec3(0.0f, 0.025f, 0.0f), 0.2f));
}

engine::Task<void> RenderHandsScript::RemovesAsync(std::vector<MajBlock> tiles) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderHandsScript RemovesAsync: {0}", MajRenderExtensions::ToMajString(tiles));
    // The slots go together with their tiles, leaving no gap placeholders, so the next _RenderNow
    // already draws the rest together. Tiles not found in the row are passed over.
    for (const auto& tile : tiles)
        std::erase_if(items, [&](const std::shared_ptr<BlockHolder>& slot) {
            if (!slot->block || slot->block->index != tile.index) return false;
            TilePool::Instance->Destroy(slot->node.Get(), 0);
            return true;
        });
    if (_isBlockShowed) {
        _RemoveGapNow();
        _Sort();
        _RenderNow();
        co_return;
    }
    _RenderNow();
    engine::Log::Trace("    RenderHandsScript RemovesAsync close gaps");
    // Finishes the paddings and any widths still changing; the order of the tiles stays as it was.
    co_await _AniRemoveGap();
}

}  // namespace scmj
