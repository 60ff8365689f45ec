#pragma once
// A hand part on one hand node (unturned, so the row grows along world -x and up is world +y) in a
// game scene with the tile pool, and helpers that read the row back.
#include "table/TileFixture.h"

#include "hands/HandRowScript.h"

#include <algorithm>
#include <cmath>

namespace scmj::test {

class HandFixture : public TileFixture {
protected:
    // Starts a game whose ghost faces are `ghosts`, so that the hand sorts them first.
    void Ghosts(std::vector<int32_t> ghosts) {
        MajGame game = Snapshot(1);
        game.tableData->ghosts = std::move(ghosts);
        StartGame(game);
    }
    template <typename Task>
    void Finish(Task& task, int limit = 2000) {
        for (int i = 0; i < limit && !task.IsDone(); ++i) Frames(1);
        ASSERT_TRUE(task.IsDone()) << "the animation did not end";
        task.Get();
    }
    void Finish(engine::Task<void>&& task, int limit = 2000) {
        engine::Task<void> held = std::move(task);
        Finish(held, limit);
    }
    // Tile indices in row order.
    static std::vector<int32_t> Row(const HandRowScript& hand) {
        std::vector<int32_t> row;
        for (const auto& block : hand.Blocks()) row.push_back(block.index);
        return row;
    }
    // Each slot's place along the row in tile widths from the hand node (models of the row only).
    std::vector<float> Places(const HandRowScript& hand) const {
        std::vector<float> places;
        for (const auto& slot : hand.items)
            if (engine::Node* node = slot->node.Get())
                places.push_back(-Local(hand.GetNode(), *node).x / size.x);
        return places;
    }
    // Laid out one tile width apart from the hand node, the last set apart by a third when `gap`.
    static bool Packed(const std::vector<float>& places, bool gap = false) {
        for (std::size_t k = 0; k < places.size(); ++k) {
            const float expected = static_cast<float>(k) + (gap && k + 1 == places.size() ? 1.0f / 3 : 0.0f);
            if (std::abs(places[k] - expected) > 1e-3f) return false;
        }
        return true;
    }
    // Models under the hand node that are not about to go.
    static std::size_t LiveModels(const engine::Node& hand) { return Models(hand).size(); }
    static bool NoPlaceholders(const HandRowScript& hand) {
        return std::all_of(hand.items.begin(), hand.items.end(),
                           [](const auto& slot) { return slot->block && slot->node && slot->padding >= 0; });
    }
};

}  // namespace scmj::test
