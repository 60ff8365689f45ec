/*
 * Creates, finds and destroys the tile models. Setup maps tile ids to templates and publishes the
 * pool as Instance, which the static Instantiate and InstantiationCacheInvalid work through. Each
 * new model's handle goes into one of two lists, and both Destroy overloads take it off before
 * destroying the node. Handles are tested at each use because a model can also die by other means.
 * SelectBlock starts a coroutine that colours matching tiles and fades them back over several
 * frames.
 */
#include "table/TilePool.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "model/MajBlockBuilder.h"
#include "table/DeskSkin.h"
#include "table/MajTileScript.h"
#include "engine/Async.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace scmj {

TilePool::~TilePool() {
    // The test matters when a newer pool has already run Setup: tearing down the old one must not
    // clear the new Instance.
    if (Instance == this) Instance = nullptr;
}

void TilePool::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The map holds addresses of this pool's own template members, so a template replaced later is
// still seen, while the size is a copy and needs another Setup. Clearing first lets a repeated
// call start afresh.
void TilePool::Setup() {
    templateInfo = {};
    templateInfo.size = TemplateSize();
    templateInfo.template_ = &majBlockTemplate;
    templateInfo.templates[-1] = &majBlockTemplateEmpty;
    auto fill = [this](MajSet set, const auto& faces) {
        for (std::size_t number = 1; number <= faces.size(); ++number)
            templateInfo.templates[MajBlockBuilder::MajSetAndNumberToMajId(set, static_cast<int32_t>(number))] =
                &faces[number - 1];
    };
    fill(MajSet::Dots, majBlockTemplate_Dots);
    fill(MajSet::Bamboo, majBlockTemplate_Bamboo);
    fill(MajSet::Characters, majBlockTemplate_Characters);
    fill(MajSet::Winds, majBlockTemplate_Winds);
    fill(MajSet::Dragons, majBlockTemplate_Dragons);
    fill(MajSet::Flowers, majBlockTemplate_Flowers);
    Instance = this;
}

// A template that is mapped but was never filled counts as missing, so it too gives the fallback.
const engine::ModelTemplate& TilePool::TemplateOf(int32_t id) const {
    const auto found = templateInfo.templates.find(id);
    if (found != templateInfo.templates.end() && !found->second->IsEmpty()) return *found->second;
    return majBlockTemplate;
}

engine::Node& TilePool::Instantiate(const MajBlock& i, glm::vec3 position, glm::quat rotation, engine::Node& parent) {
    TilePool* pool = Instance;
    if (pool == nullptr) throw std::logic_error("TilePool.Instantiate before a tile pool has started");
    engine::Node& model = pool->TemplateOf(i.id).Instantiate(parent, position, rotation);
    model.AddComponent<MajTileScript>(i);
    // The index prefix is the key by which Destroy finds the model again: index 12 with template
    // "Dots_3" becomes "12_Dots_3". Renaming a model cuts that link.
    model.SetName(fmt::format("{0}_{1}", i.index, model.Name()));
    (i.mirror ? pool->ModelHolderForMirrors : pool->ModelHolder).push_back(model.Handle());
    return model;
}

// The whole text before the first underscore must parse as the number, so "12_Dots_3" matches 12
// but not 1, and "12a_Dots_3" matches nothing.
bool TilePool::NamedForIndex(const std::string& name, int32_t index) {
    const std::size_t underscore = name.find('_');
    if (underscore == std::string::npos || underscore == 0) return false;
    int32_t value = 0;
    const char* end = name.data() + underscore;
    const auto [stop, error] = std::from_chars(name.data(), end, value);
    return error == std::errc() && stop == end && value == index;
}

// Handles whose node is already gone are dropped along with the given one, so the lists are also
// tidied here.
void TilePool::Forget(std::vector<engine::NodeHandle>& list, const engine::Node* node) {
    std::erase_if(list, [node](const engine::NodeHandle& handle) {
        const engine::Node* held = handle.Get();
        return held == nullptr || held == node;
    });
}

void TilePool::Destroy(const MajBlock& i, float t) {
    auto& list = i.mirror ? ModelHolderForMirrors : ModelHolder;
    for (auto it = list.begin(); it != list.end(); ++it) {
        engine::Node* model = it->Get();
        // A model that something else has asked to destroy can still be listed under the same
        // name. Passing over it lets the search reach a live model with that index.
        if (model == nullptr || model->IsDestroyRequested() || !NamedForIndex(model->Name(), i.index)) continue;
        // Erasing invalidates the iterator, so the loop has to end here; `model` points to the
        // node itself and stays usable.
        list.erase(it);
        model->Destroy(t);
        return;
    }
}

void TilePool::Destroy(engine::Node* node, float t) {
    if (node == nullptr) return;
    // A bare node does not tell which list holds it, so both are searched.
    Forget(ModelHolder, node);
    Forget(ModelHolderForMirrors, node);
    node->Destroy(t);
}

void TilePool::InstantiationCacheInvalid() {
    TilePool* pool = Instance;
    if (pool == nullptr) return;
    for (auto* list : {&pool->ModelHolder, &pool->ModelHolderForMirrors}) {
        for (const auto& handle : *list)
            if (engine::Node* model = handle.Get()) model->Destroy(0);
        list->clear();
    }
}

void TilePool::SelectBlock(int32_t majId) {
    if (majId == -1) return;
    // The coroutine uses this pool across many frames, so it is spawned under the component's
    // Lifetime scope.
    engine::Scope::Use use(Lifetime());
    engine::Spawn(Highlight(majId));
}

engine::Task<void> TilePool::Highlight(int32_t majId) {
    if (deskSkin == nullptr) co_return;
    // Working on a copy leaves the skin's select material unchanged and gives overlapping fades a
    // material each. The copy lives in this coroutine's frame, which outlasts the awaited
    // animation.
    engine::Material material = deskSkin->TileMaterialSelect;
    std::vector<engine::NodeHandle> models;
    for (const auto& handle : ModelHolder) {
        engine::Node* model = handle.Get();
        if (model == nullptr) continue;
        const auto* tile = model->GetComponent<MajTileScript>();
        // Only ModelHolder is searched, so mirror copies are not highlighted.
        if (tile == nullptr || tile->Data.id != majId || tile->Data.state == MajState::Hand) continue;
        models.push_back(handle);
    }
    co_await SelectionMaterialAnimation(material, models);
    // The fade stops just short of its goal, so the exact normal colour is written at the end, to
    // models that are still alive.
    for (const auto& handle : models)
        if (engine::Node* model = handle.Get())
            if (auto* renderer = model->GetComponentInChildren<engine::Renderer>(true))
                renderer->material.color = deskSkin->TileMaterialNormal.color;
}

engine::Task<void> TilePool::SelectionMaterialAnimation(engine::Material& material,
                                                        std::vector<engine::NodeHandle> models) {
    // The highlight is the select colour on each model's own face: the face texture stays. The
    // renderers are found once; each is written only while its node lives.
    std::vector<std::pair<engine::NodeHandle, engine::Renderer*>> renderers;
    for (const auto& handle : models)
        if (engine::Node* model = handle.Get())
            if (auto* renderer = model->GetComponentInChildren<engine::Renderer>(true))
                renderers.emplace_back(renderer->GetNode(), renderer);
    auto paint = [&] {
        for (const auto& [node, renderer] : renderers)
            if (node.IsAlive()) renderer->material.color = material.color;
    };
    // Needs deskSkin to be set, which Highlight has checked before it calls.
    const glm::vec4 goal = deskSkin->TileMaterialNormal.color;
    glm::vec4 color = deskSkin->TileMaterialSelect.color;
    material.color = color;
    paint();
    co_await Utils::Async::Delay(0.6f);
    auto distance = [&] {
        const glm::vec4 d = color - goal;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a;
    };
    // The distance is squared, so the loop ends once the colour is within about 0.00001 of the
    // goal.
    while (distance() >= 9.9999994e-11f) {
        // At 30 frames a second the factor is about 0.27, so a channel that is 1.0 away is 0.73
        // away after one frame and close enough after 38. A frame longer than 1/8 s makes the
        // factor exceed 1 and overshoot, and the clamp keeps the result between 0 and 1.
        const float factor = 8.0f * engine::FrameLoop::Instance().DeltaTime();
        color = glm::clamp(color + (goal - color) * factor, glm::vec4(0.0f), glm::vec4(1.0f));
        material.color = color;
        paint();
        co_await engine::NextFrame();
    }
}

}  // namespace scmj
