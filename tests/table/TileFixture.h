#pragma once
// A game scene with the real game service and a tile pool of real-size tile models, plus helpers
// to make tiles and read the models under a node. Render part tests put their part on one anchor.
#include "support/GameFixture.h"

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "table/MajTileScript.h"
#include "table/TileModels.h"
#include "table/TilePool.h"

#include <string>
#include <vector>

namespace scmj::test {

inline MajBlock Block(int32_t index, int32_t id, MajState state = MajState::Hand,
                      MajTablePosition owner = MajTablePosition::South, int32_t turn = 0) {
    MajBlock block;
    block.index = index;
    block.id = id;
    block.state = state;
    block.owner = owner;
    block.lastOwner = owner;
    block.turn = turn;
    return block;
}

class TileFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto& holder = scene().Root().CreateChild("TilePool");
        pool = &holder.AddComponent<TilePool>();
        TileModels::Fill(*pool);
        pool->Setup();
        size = pool->TemplateSize();
    }
    void TearDown() override {
        GameFixture::TearDown();
        TilePool::Instance = nullptr;
    }

    engine::Node& Anchor(const std::string& name = "Anchor") { return scene().Root().CreateChild(name); }

    // The models under `parent` (not yet destroyed), in child order.
    static std::vector<engine::Node*> Models(const engine::Node& parent) {
        std::vector<engine::Node*> models;
        for (engine::Node* child : parent.ChildList())
            if (!child->IsDestroyRequested() && child->GetComponent<MajTileScript>() != nullptr) models.push_back(child);
        return models;
    }
    static std::vector<int32_t> Indices(const engine::Node& parent) {
        std::vector<int32_t> indices;
        for (engine::Node* model : Models(parent)) indices.push_back(model->GetComponent<MajTileScript>()->Data.index);
        return indices;
    }
    // A model's place in its parent's frame.
    static glm::vec3 Local(const engine::Node& parent, const engine::Node& model) {
        return parent.InverseTransformPoint(model.Position());
    }
    static engine::Renderer& RendererOf(const engine::Node& model) {
        return *model.GetComponentInChildren<engine::Renderer>(true);
    }

    TilePool* pool = nullptr;
    glm::vec3 size{0.0f};
};

// Component-wise closeness of two points, for EXPECT_PRED2.
inline bool Near(glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-5f; }

}  // namespace scmj::test
