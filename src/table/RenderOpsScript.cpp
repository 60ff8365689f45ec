/*
 * Draws a row of melds from two lists: rawItems, the flat tiles a layout is rebuilt from, and
 * items, the melds as laid, which fix where the next one starts. Adding a longer meld appends it
 * and slides it in, while adding a single tile or removing a meld edits rawItems and runs Set over
 * the whole row. The two lists must therefore change together.
 */
#include "table/RenderOpsScript.h"

#include "engine/AsyncAnimator.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "table/MajRenderExtensions.h"
#include "table/TilePool.h"

#include <algorithm>
#include <map>

namespace scmj {

namespace {

// All four tiles must have come from the hand; a single one with another last state is enough to
// fail the test.
bool IsConcealedKong(const std::vector<MajBlock>& meld) {
    return meld.size() == 4 &&
           std::all_of(meld.begin(), meld.end(), [](const MajBlock& b) { return b.lastState == MajState::Hand; });
}

}  // namespace

void RenderOpsScript::Reset() {
    Clear();
    rawItems.clear();
}

void RenderOpsScript::Clear() {
    items.clear();
    for (engine::Node* child : GetNode().ChildList()) TilePool::Instance->Destroy(child, 0);
}

std::vector<engine::Node*> RenderOpsScript::LayOut(const std::vector<MajBlock>& meld) {
    engine::Node& anchor = GetNode();
    const float w = TilePool::Instance->TemplateSize().x * anchor.LocalScale().x;
    std::vector<MajBlock> distinct;
    for (const auto& laid : items)
        for (const auto& tile : laid)
            if (std::find(distinct.begin(), distinct.end(), tile) == distinct.end()) distinct.push_back(tile);
    // Each meld already laid adds half a tile and each different tile a full one. After one pong
    // at 0, w and 2w this gives 0.5w + 3w = 3.5w, so the next meld's tiles sit at 3.5w, 4.5w and
    // 5.5w.
    const float begin = w * 0.5f * static_cast<float>(items.size()) + w * static_cast<float>(distinct.size());
    const float direction = anchor.Layer() == 0 ? 1.0f : -1.0f;
    const bool concealed = IsConcealedKong(meld);
    std::vector<engine::Node*> models;
    for (std::size_t k = 0; k < meld.size(); ++k) {
        engine::Node& model = TilePool::Instantiate(meld[k], anchor.Position(), anchor.Rotation(), anchor);
        model.SetLayer(anchor.Layer());
        model.Translate(glm::vec3(direction * (begin + w * static_cast<float>(k)), 0.0f, 0.0f));
        if (concealed && k == 0) model.Rotate(glm::vec3(0, 1, 0), 180.0f);
        models.push_back(&model);
    }
    items.push_back(meld);
    return models;
}

void RenderOpsScript::Set(const std::vector<MajBlock>& tiles) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderOpsScript Set: {0}", MajRenderExtensions::ToMajString(tiles));
    // `tiles` may be rawItems itself, which Clear keeps.
    std::vector<MajBlock> sorted = tiles;
    Clear();
    std::stable_sort(sorted.begin(), sorted.end(), [](const MajBlock& a, const MajBlock& b) { return a.turn < b.turn; });
    std::map<int32_t, std::vector<MajBlock>> byTurn;
    for (const auto& tile : sorted) byTurn[tile.turn].push_back(tile);
    // The map walks turns in ascending order: a pong of turn 5, a single tile of turn 8 and a kong
    // of turn 12 come out as 8, 5, 12.
    for (const auto& [turn, group] : byTurn)
        if (group.size() == 1) LayOut(group);
    for (const auto& [turn, group] : byTurn)
        if (group.size() > 1) LayOut(group);
    rawItems = std::move(sorted);
}

engine::Task<void> RenderOpsScript::AddsAsync(std::vector<MajBlock> meld) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderOpsScript Adds: {0}", MajRenderExtensions::ToMajString(meld));
    rawItems.insert(rawItems.end(), meld.begin(), meld.end());
    // A single tile belongs ahead of the melds, so the row is laid out afresh without a slide.
    if (meld.size() == 1) {
        Set(rawItems);
        co_return;
    }
    std::vector<engine::NodeHandle> models;
    for (engine::Node* model : LayOut(meld)) models.push_back(*model);
    co_await SlideIn(std::move(models));
}

engine::Task<void> RenderOpsScript::SlideIn(std::vector<engine::NodeHandle> models) {
    engine::Log::Trace("        RenderOpsScript _AddsAni Start");
    // The carrier takes its pose from the second model, so a meld without one is not animated.
    if (models.size() < 2 || !models[1]) co_return;
    engine::Node& anchor = GetNode();
    engine::Node& carrier = anchor.CreateChild("_AddsAni");
    carrier.SetPosition(models[1]->Position());
    carrier.SetRotation(models[1]->Rotation());
    for (const auto& model : models)
        if (model) model->SetParent(carrier, true);
    const engine::NodeHandle held = carrier;
    const glm::vec3 target = carrier.Position();
    carrier.Translate(glm::vec3(TilePool::Instance->TemplateSize().x, 0.0f, 0.0f));
    const glm::vec3 start = carrier.Position();
    co_await Utils::AsyncAnimator::Position::FromTo(held, start, target, 0.14f);
    if (engine::Node* node = held.Get()) {
        // Only models still under the carrier go back to the anchor; one moved or destroyed during
        // the slide is left alone.
        for (const auto& model : models)
            if (model && model->Parent() == node) model->SetParent(anchor, true);
        node->Destroy(0);
    }
    engine::Log::Trace("        RenderOpsScript _AddsAni End");
}

engine::Task<void> RenderOpsScript::RemovesAsync(std::vector<MajBlock> meld) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderOpsScript Removes: {0}", MajRenderExtensions::ToMajString(meld));
    if (meld.empty()) co_return;
    const auto found = std::find_if(items.begin(), items.end(), [&](const std::vector<MajBlock>& laid) {
        return !laid.empty() && laid.front().id == meld.front().id;
    });
    if (found == items.end()) co_return;
    const std::vector<MajBlock> gone = *found;
    // Set rebuilds from rawItems, so the tiles must leave that list; items is renewed by the call.
    std::erase_if(rawItems, [&](const MajBlock& tile) { return std::find(gone.begin(), gone.end(), tile) != gone.end(); });
    Set(rawItems);
}

}  // namespace scmj
