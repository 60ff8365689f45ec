#pragma once
// The table as a player sees it, checked against the snapshot while the table is still, on top of
// the table invariant (every tile has its one model in its region): every tile model is drawn (an
// enabled renderer with a mesh), lies wholly inside the camera's view, inside the box its row
// takes on the table (a wall stretch, a hand, a pool, a meld, win or flower-kong row, measured in
// its anchor's frame from the tiles that row holds), shows its face or its back as a player at
// that seat may see it, and overlaps no other tile of its row. The pixel check of the offscreen
// renderer builds on `Visible`. Used by replays and bot runs with --drawn and by the tests of
// recorded games.
#include "model/MajGame.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace scmj {

struct DrawnTable {
    // The first thing drawn wrong: the tile (its index, -1 for none), the seat whose region it is
    // in, the region in words and what is wrong.
    struct Difference {
        int32_t tile = -1;
        MajTablePosition seat = MajTablePosition::Center;
        std::string region;
        std::string what;

        // "tile 37 (MajBlock(...)) of South in the hand of South (MajHandPoint2): ..."
        std::string Text() const;
    };

    // A tile model a player at the snapshot's seat sees at least part of: the player's own hand,
    // the opponents' hands (their backs while hidden), the pools, meld, win and flower-kong rows,
    // and the top tile of each stack of the walls.
    struct VisibleTile {
        const engine::Node* model = nullptr;
        int32_t tile = -1;
        MajTablePosition seat = MajTablePosition::Center;
        std::string region;
    };

    // The first difference between `game` and the table under `table` (the node holding the
    // anchors) seen through `camera` on a screen of `screen` pixels, or nothing. The camera's
    // screen size is left as it was.
    static std::optional<Difference> Check(const MajGame& game, const engine::Node& table, engine::Camera& camera,
                                           glm::vec2 screen);

    // The check of the game scene under `scene` (its table and main camera), in words.
    static std::optional<std::string> CheckScene(const MajGame& game, engine::Node& scene, glm::vec2 screen);

    // The tile models of `Visible`'s description under `table`.
    static std::vector<VisibleTile> Visible(const MajGame& game, const engine::Node& table);
};

}  // namespace scmj
