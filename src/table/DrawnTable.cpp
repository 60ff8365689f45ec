/*
 * Compares the tile models on the table with the game state and lists the tiles that are not
 * hidden under others. RowsOf turns the table's named anchors into rows holding the models below
 * them. Check works out the region each row may fill, then tests its models for drawing, camera
 * view, place, facing and overlap, and stops at the first difference. CheckScene finds the table
 * and camera for Check, while Visible uses the same rows. Nothing is kept between calls, and sizes
 * come from the pool's template tile, so the pool must exist.
 */
#include "table/DrawnTable.h"

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "table/ClaimMark.h"
#include "table/MajTileScript.h"
#include "table/RenderFlowerKongScript.h"
#include "table/RenderOpsScript.h"
#include "table/RenderWinScript.h"
#include "table/TileGrid.h"
#include "table/TilePool.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace scmj {

namespace {

enum class Row { Wall, Hand, Pool, Meld, FlowerKong, Win };

// Ties a kind of row to the name stem of its anchors and to the words that describe it in
// messages.
struct RowKind {
    Row row;
    const char* stem;
    const char* words;
};

constexpr std::array<RowKind, 6> Kinds = {{{Row::Wall, "MajInitialPoint", "the wall in front of"},
                                            {Row::Hand, "MajHandPoint", "the hand of"},
                                            {Row::Pool, "MajDiscardPoint", "the discard pool of"},
                                            {Row::Meld, "MajPongPoint", "the meld row of"},
                                            {Row::FlowerKong, "MajPongFlowerPoint", "the flower-kong row of"},
                                            {Row::Win, "MajWinPoint", "the win row of"}}};

// One anchor of the table and the tile models it holds.
struct TableRow {
    const engine::Node* anchor = nullptr;
    Row row = Row::Wall;
    MajTablePosition seat = MajTablePosition::Center;
    bool own = false;  // the player's own hand
    std::string words;
    std::vector<const engine::Node*> models;
};

// Searches the whole subtree but does not look below a tile model, and skips nodes awaiting
// destruction together with their children.
void CollectModels(const engine::Node& node, std::vector<const engine::Node*>& models) {
    for (const engine::Node& child : node.Children()) {
        if (child.IsDestroyRequested()) continue;
        if (child.GetComponent<MajTileScript>() != nullptr) {
            models.push_back(&child);
            continue;
        }
        CollectModels(child, models);
    }
}

std::vector<TableRow> RowsOf(const engine::Node& table, MajTablePosition local) {
    std::vector<TableRow> rows;
    for (const engine::Node& anchor : table.Children()) {
        const std::string& name = anchor.Name();
        for (const RowKind& kind : Kinds) {
            const std::string_view stem = kind.stem;
            // The name must be the stem plus exactly one character, so MajHandPoint2 matches and
            // MajHandPoint12 does not.
            if (name.size() != stem.size() + 1 || name.compare(0, stem.size(), stem) != 0) continue;
            const int number = name.back() - '0';
            // Digits 1 to 4 stand for seats; 0 exists only for hands and marks the player's own.
            if (number < 0 || number > 4 || (number == 0 && kind.row != Row::Hand)) continue;
            TableRow row;
            row.anchor = &anchor;
            row.row = kind.row;
            row.own = number == 0;
            // Anchors are numbered from the local seat onward, and seats run from 1 to 4: with
            // local seat 3, anchor 3 gives (3 - 1 + 3 - 1) % 4 + 1 = 1.
            row.seat = row.own ? local
                               : static_cast<MajTablePosition>((static_cast<int>(local) - 1 + number - 1) % 4 + 1);
            row.words = row.own ? std::string("the player's hand (MajHandPoint0)")
                                : fmt::format("{} {} ({})", kind.words, ToString(row.seat), name);
            CollectModels(anchor, row.models);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Index and mirror flag must both match, since a mirrored block can share its index with another.
// Null means the state has no such block, and callers must allow for that.
const MajBlock* BlockOf(const MajGame& game, const engine::Node& model) {
    const auto* script = model.GetComponent<MajTileScript>();
    if (script == nullptr || !game.tableData || !game.tableData->majBlocks) return nullptr;
    for (const MajBlock& block : *game.tableData->majBlocks)
        if (block.index == script->Data.index && block.mirror == script->Data.mirror) return &block;
    return nullptr;
}

// A seat missing from the state counts as not shown, so its hand is expected to stand with its
// back to the table.
bool Shown(const MajGame& game, MajTablePosition seat) {
    if (!game.tableData || !game.tableData->seats) return false;
    for (const MJSeatState& state : *game.tableData->seats)
        if (state.seat == seat) return state.blockVisible;
    return false;
}

// The eight corners of a tile model, in world space: x across its width, y along its depth, z
// out of its face.
std::array<glm::vec3, 8> Corners(const engine::Node& model, glm::vec3 size) {
    // Size holds width, thickness and depth, while the model's own y runs along the depth and z
    // through the thickness, so the last two swap places.
    const glm::vec3 half(size.x / 2, size.z / 2, size.y / 2);
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Three bits of i pick the signs: i = 5 has bits 0 and 2 set and gives +x, -y, +z.
        const glm::vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        corners[static_cast<size_t>(i)] = glm::vec3(model.LocalToWorldMatrix() * glm::vec4(local, 1.0f));
    }
    return corners;
}

struct Box {
    glm::vec3 low;
    glm::vec3 high;
};

// Gives the box along the anchor's axes that encloses all eight corners. It starts inside out, so
// the first corner sets both ends; a tile turned at an angle gets a box larger than itself.
Box InAnchor(const engine::Node& model, const engine::Node& anchor, glm::vec3 size) {
    Box box{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (const glm::vec3& corner : Corners(model, size)) {
        const glm::vec3 local = anchor.InverseTransformPoint(corner);
        box.low = glm::min(box.low, local);
        box.high = glm::max(box.high, local);
    }
    return box;
}

bool Drawn(const engine::Node& model) {
    for (const engine::Renderer* renderer : model.GetComponentsInChildren<engine::Renderer>(false))
        if (renderer->IsEnabled() && !renderer->mesh.empty() && renderer->material.color.a > 0.05f) return true;
    return false;
}

// The box the row's tile centres may take in its anchor's frame, for the tiles it holds now.
Box RegionOf(const TableRow& row, glm::vec3 size, size_t wallRun) {
    const float w = size.x, t = size.y, d = size.z;
    const float n = static_cast<float>(row.models.size());
    // A quarter of a tile's width on each side lets small offsets pass, yet a tile one full width
    // beyond the row still fails.
    const float slack = 0.25f * w;
    auto box = [&](float x0, float x1, float y0, float y1, float z0, float z1) {
        return Box{{x0 - slack, y0 - slack, z0 - slack}, {x1 + slack, y1 + slack, z1 + slack}};
    };
    // Columns run toward -x, rows toward -y and layers toward +z. The last tile's layer sets the
    // height, and an empty row is treated as if it held one tile.
    auto grid = [&](int width, int length) {
        const TileGrid layout{width, length};
        const float layers = static_cast<float>(layout.Layer(row.models.empty() ? 0 : row.models.size() - 1));
        return box(-w * static_cast<float>(std::max(width, 1) - 1), 0, -d * static_cast<float>(std::max(length, 1) - 1),
                   0, 0, t * layers);
    };
    switch (row.row) {
    // The wall is two tiles high, so a run of 34 is 17 stacks and the last centre lies 16 widths
    // from the anchor.
    case Row::Wall: return box(-w * static_cast<float>(std::max<size_t>(wallRun / 2, 1) - 1), 0, 0, 0, 0, t);
    // A drawn tile stands a third of a tile apart; a selected one is raised.
    case Row::Hand: return box(-w * (std::max(n, 1.0f) - 1) - w / 3, 0, -d / 2, d / 2, -t / 2, t / 2);
    // Pool rows hold six tiles: 13 tiles need three rows, which reach two depths from the anchor.
    // The lower limit of 0 covers an empty pool.
    case Row::Pool: return box(-w * 5, 0, -d * std::max(std::ceil(n / 6) - 1, 0.0f), 0, 0, 0);
    case Row::Meld: {
        // Melds run from the anchor one way or the other, half a tile apart.
        const float reach = w * (n + 0.5f * std::ceil(n / 3));
        // Seven tiles reach 7 + 0.5 * 3 = 8.5 widths to either side.
        return box(-reach, reach, 0, 0, 0, 0);
    }
    case Row::FlowerKong:
        if (const auto* part = row.anchor->GetComponent<RenderFlowerKongScript>())
            return grid(part->maxMajWidth, part->maxMajLength);
        // Used when the anchor has no layout script to give the grid's width and length.
        return grid(2, 1);
    case Row::Win:
        if (const auto* part = row.anchor->GetComponent<RenderWinScript>())
            return grid(part->maxMajWidth, part->maxMajLength);
        return grid(6, 1);
    }
    return box(0, 0, 0, 0, 0, 0);
}

bool Inside(const Box& region, glm::vec3 point) {
    return glm::all(glm::greaterThanEqual(point, region.low)) && glm::all(glm::lessThanEqual(point, region.high));
}

// The boxes must run into each other by more than the margin on all three axes, so tiles that
// merely touch do not count.
bool Overlap(const Box& a, const Box& b, float margin) {
    return a.low.x + margin < b.high.x && b.low.x + margin < a.high.x && a.low.y + margin < b.high.y &&
           b.low.y + margin < a.high.y && a.low.z + margin < b.high.z && b.low.z + margin < a.high.z;
}

// A tile of a concealed kong lies face down: four tiles of one turn, all from the hand.
bool OfConcealedKong(const MajGame& game, const MajBlock& block) {
    if (block.state != MajState::Kong || block.lastState != MajState::Hand) return false;
    // The block itself passes the same tests and is part of the four.
    int together = 0;
    for (const MajBlock& other : *game.tableData->majBlocks)
        if (other.owner == block.owner && other.turn == block.turn && other.state == MajState::Kong &&
            other.lastState == MajState::Hand)
            ++together;
    return together == 4;
}

// Estimates the tiles in one side of the wall, leaving out mirrored blocks. An odd share is
// rounded up because tiles stand in pairs: 108 blocks give 27, which becomes 28. The caller must
// have checked that the block list exists.
size_t WallRun(const MajGame& game) {
    size_t count = 0;
    for (const MajBlock& block : *game.tableData->majBlocks) count += block.mirror ? 0 : 1;
    size_t run = count / 4;
    if (run % 2 == 1) ++run;
    return run;
}

}  // namespace

// A negative tile number marks a difference that belongs to the row and not to one tile.
std::string DrawnTable::Difference::Text() const {
    if (tile < 0) return fmt::format("{}: {}", region, what);
    return fmt::format("tile {} in {}: {}", tile, region, what);
}

std::optional<DrawnTable::Difference> DrawnTable::Check(const MajGame& game, const engine::Node& table,
                                                        engine::Camera& camera, glm::vec2 screen) {
    // Without a block list or a pool there is nothing to compare, and the result is the same as
    // for a table with no difference.
    if (!game.tableData || !game.tableData->majBlocks || TilePool::Instance == nullptr) return std::nullopt;
    const glm::vec3 size = TilePool::Instance->TemplateSize();
    const glm::vec2 before = camera.screenSize;
    // The projection is computed for the requested screen, so the camera's own size is swapped out
    // just for that and put back before any return below.
    camera.screenSize = screen;
    const glm::mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    camera.screenSize = before;
    const glm::vec3 eye = camera.GetNode().Position();
    const size_t wallRun = WallRun(game);

    for (const TableRow& row : RowsOf(table, game.playerPosition)) {
        const Box region = RegionOf(row, size, wallRun);
        std::vector<Box> boxes;
        for (const engine::Node* model : row.models) {
            const MajBlock* block = BlockOf(game, *model);
            // Not null here, because CollectModels takes only nodes that carry this script; the
            // block above can be null.
            const auto* script = model->GetComponent<MajTileScript>();
            auto differ = [&](std::string what) {
                return Difference{script->Data.index, row.seat,
                                  row.words, block ? fmt::format("{}: {}", block->ToString(), what) : what};
            };
            if (!model->ActiveInHierarchy()) return differ("its model is not active");
            if (!Drawn(*model)) return differ("its model has no renderer drawing it");
            for (const glm::vec3& corner : Corners(*model, size)) {
                const glm::vec4 clip = viewProjection * glm::vec4(corner, 1.0f);
                // A point is in view when x, y and z each lie between -w and w; w at or below 0 is
                // not in front of the eye. All eight corners must pass, so a tile cut by the
                // screen's edge is reported too.
                if (clip.w <= 0 || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w || std::abs(clip.z) > clip.w)
                    return differ("it lies outside the camera's view");
            }
            const glm::vec3 place = model->Position();
            const glm::vec3 local = row.anchor->InverseTransformPoint(place);
            // The tile the offered claims would take stands lifted off its row while their buttons
            // are up; it belongs to the row where it comes to rest.
            const bool claimable = row.row == Row::Pool || row.row == Row::Meld;
            // Undoes the same world-y lift that ClaimMark::Show applies. The allowance holds for
            // any tile in a pool or meld, not just the marked one.
            const glm::vec3 lift(0, size.y * ClaimMark::Lift, 0);
            if (!Inside(region, local) &&
                !(claimable && Inside(region, row.anchor->InverseTransformPoint(place - lift))))
                return differ(fmt::format("it stands at ({:.3f}, {:.3f}, {:.3f}), outside its row ({:.3f}, {:.3f}, {:.3f} "
                                          "from the row's start)",
                                          place.x, place.y, place.z, local.x, local.y, local.z));
            const glm::vec3 face = model->TransformDirection({0, 0, 1});
            if (row.row == Row::Hand && row.own) {
                // A positive product means the face points toward the camera's side.
                if (glm::dot(face, eye - place) <= 0) return differ("the player sees its back");
            } else if (row.row == Row::Hand && !Shown(game, row.seat)) {
                // Takes the world origin as the table's centre, so a tile's own x and z point
                // outward to its owner. A face tilted more than 30 degrees from the horizontal
                // does not count as standing.
                const glm::vec2 outward(place.x, place.z);
                if (std::abs(face.y) > 0.5f || glm::dot(glm::vec2(face.x, face.z), outward) <= 0)
                    return differ("its face is not turned to its owner, standing");
            } else if (face.y < 0.5f && !(row.row == Row::Meld && block && OfConcealedKong(game, *block))) {
                // Applies to the other rows and to an opponent's hand that is shown: the face must
                // be within 60 degrees of straight up. Only a concealed kong in a meld row is
                // exempt.
                return differ("it does not lie face up");
            }
            boxes.push_back(InAnchor(*model, *row.anchor, size));
            // Each model that gets this far adds one box, so boxes and models share their indices.
            // Comparing only with earlier boxes tests each pair once.
            for (size_t other = 0; other + 1 < boxes.size(); ++other)
                if (Overlap(boxes.back(), boxes[other], 0.001f))
                    return differ(fmt::format("it overlaps {} of the same row", row.models[other]->Name()));
        }
    }
    return std::nullopt;
}

// Returns a ready message, and a scene without a table or camera is itself reported as a problem,
// not passed over.
std::optional<std::string> DrawnTable::CheckScene(const MajGame& game, engine::Node& scene, glm::vec2 screen) {
    const engine::Node* table = scene.FindDescendant("Table");
    engine::Node* view = table ? table->FindChild("Camera") : nullptr;
    engine::Camera* camera = view ? view->GetComponent<engine::Camera>() : nullptr;
    if (camera == nullptr) return "the scene has no table with a camera";
    if (auto found = Check(game, *table, *camera, screen)) return found->Text();
    return std::nullopt;
}

// Leaves out only wall tiles with another on top; whether the camera sees a tile or which way it
// faces is not tested.
std::vector<DrawnTable::VisibleTile> DrawnTable::Visible(const MajGame& game, const engine::Node& table) {
    std::vector<VisibleTile> visible;
    if (TilePool::Instance == nullptr) return visible;
    const glm::vec3 size = TilePool::Instance->TemplateSize();
    for (const TableRow& row : RowsOf(table, game.playerPosition)) {
        for (const engine::Node* model : row.models) {
            if (row.row == Row::Wall) {
                // Only the top of a stack shows.
                const glm::vec3 at = row.anchor->InverseTransformPoint(model->Position());
                // Covered means another tile lies within half a width along the wall and more than
                // half a thickness higher, so neighbours a full width away do not count.
                const bool covered = std::any_of(row.models.begin(), row.models.end(), [&](const engine::Node* other) {
                    const glm::vec3 there = row.anchor->InverseTransformPoint(other->Position());
                    return other != model && std::abs(there.x - at.x) < size.x / 2 && there.z > at.z + size.y / 2;
                });
                if (covered) continue;
            }
            visible.push_back({model, model->GetComponent<MajTileScript>()->Data.index, row.seat, row.words});
        }
    }
    return visible;
}

}  // namespace scmj
