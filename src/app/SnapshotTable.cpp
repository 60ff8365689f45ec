/*
 * Builds a still 3D table from one game state under a given node: camera, desk, compass lights and
 * tiles. The tiles are first sorted into wall, hands, discards, melds and win tiles, by owner and
 * state. Each group is then laid out as if its seat were the near one, and Layout turns the result
 * to the seat's real side. Nodes are only added, never removed, so a caller showing another state
 * must clear the old table first.
 */
#include "app/SnapshotTable.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "engine/Camera.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace scmj::app {

namespace {

using engine::meshes::TileDepth;
using engine::meshes::TileThickness;
using engine::meshes::TileWidth;

constexpr float Gap = 0.04f;
// Distance between the centres of two neighbouring tiles.
constexpr float Pitch = TileWidth + Gap;

// Steps from the local seat to `seat` in playing order: 0 the local player, 1 the next seat (to
// the right), 2 opposite, 3 the previous seat.
int RelativeSeat(MajTablePosition local, MajTablePosition seat) {
    // A local seat of Center counts as index 1. Adding 4 keeps the remainder from going negative:
    // local 3 and seat 1 give (1 - 3 + 4) % 4 = 2, the opposite side.
    const int localIndex = local == MajTablePosition::Center ? 1 : static_cast<int>(local);
    return (static_cast<int>(seat) - localIndex + 4) % 4;
}

// The local seat sits at +z looking toward −z; seat r is turned r quarter turns about y.
glm::quat SeatTurn(int relative) { return glm::angleAxis(glm::radians(90.0f * relative), glm::vec3(0, 1, 0)); }

// The id holds the set above its low four bits and the number in them: 37 is 2 * 16 + 5, so set 2,
// number 5. An id outside sets 0 to 2 or numbers 1 to 9, or a negative one, gets the blank face.
// Mirror tiles are drawn half transparent.
engine::Material TileMaterial(const MajBlock& block) {
    engine::Material material;
    material.texture = engine::tilefaces::Texture;
    const int set = block.id >> 4;
    const int number = block.id & 15;
    material.textureOffset = block.id >= 0 && set <= 2 && number >= 1 && number <= 9
                                 ? engine::tilefaces::FaceOffset(set, number)
                                 : engine::tilefaces::BlankOffset();
    if (block.mirror) {
        material.transparent = true;
        material.color.a = 0.5f;
    }
    return material;
}

// Turns places given in a seat's own frame into places on the table, so the laying functions need
// only one set of coordinates. It keeps a reference to the tiles node, which must outlive it.
class Layout {
public:
    Layout(engine::Node& tiles, MajTablePosition local) : _tiles(tiles), _local(local) {}

    // A tile at `place` in the frame of seat `relative`, turned by `pose` in that frame.
    void Put(const MajBlock& block, int relative, glm::vec3 place, glm::quat pose) {
        const glm::quat turn = SeatTurn(relative);
        engine::Node& node = _tiles.CreateChild(std::to_string(block.index) + "_Tile");
        // For seat 1 the quarter turn takes (0, 0, 8) to (8, 0, 0), the right side.
        node.SetPosition(turn * place);
        // The pose applies first and the seat's turn second; swapped, the tiles of the side seats
        // would tip about the wrong axis.
        node.SetRotation(turn * pose);
        auto& renderer = node.AddComponent<engine::Renderer>(engine::meshes::Tile);
        renderer.material = TileMaterial(block);
    }
    int Relative(MajTablePosition seat) const { return RelativeSeat(_local, seat); }

private:
    engine::Node& _tiles;
    MajTablePosition _local;
};

const glm::quat FaceUp(1, 0, 0, 0);
// Half a turn about z puts the face underneath and leaves the tile's long side along z.
const glm::quat FaceDown = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1));

void LayWalls(Layout& layout, const std::vector<MajBlock>& wall) {
    // Four runs, one in front of each seat, of two layers each.
    const std::size_t quarter = wall.size() / 4;
    // An odd quarter is rounded up so that no stack of two is split between sides: 108 tiles give
    // a quarter of 27 and runs of 28, 28, 28 and 24.
    const std::size_t run = quarter % 2 == 1 ? quarter + 1 : quarter;
    for (std::size_t i = 0; i < wall.size(); ++i) {
        // The divisor is at least 1 because fewer than four tiles make a run of 0. The cap at 3
        // puts a remainder on the last side: of 138 tiles in runs of 34, the last two join side 3.
        const int side = static_cast<int>(std::min<std::size_t>(i / std::max<std::size_t>(run, 1), 3));
        const std::size_t inRun = i - static_cast<std::size_t>(side) * run;
        const float stack = static_cast<float>(inRun / 2);
        // The first tile of each pair lies on top. With runs of 34, tile 35 is the second on side
        // 1, so it goes to stack 0, bottom layer.
        const float layer = static_cast<float>(inRun % 2 == 0 ? 1 : 0);
        const glm::vec3 place(-6.6f + stack * Pitch, TileThickness * (0.5f + layer), 8.0f);
        layout.Put(wall[i], side, place, FaceDown);
    }
}

void LayHand(Layout& layout, std::vector<MajBlock> hand, int relative) {
    // Sorted by face, the tile drawn last set apart when the hand holds one more than a multiple of three.
    std::optional<MajBlock> drawn;
    // True for 14, 11, 8, 5 or 2 tiles; with 13 none is set apart. The tile with the highest turn
    // counts as the drawn one.
    if (hand.size() % 3 == 2) {
        const auto last = std::max_element(hand.begin(), hand.end(),
                                           [](const MajBlock& a, const MajBlock& b) { return a.turn < b.turn; });
        // Copied before the erase, which makes the iterator invalid.
        drawn = *last;
        hand.erase(last);
    }
    std::sort(hand.begin(), hand.end(), [](const MajBlock& a, const MajBlock& b) { return a.id < b.id; });
    if (drawn) hand.push_back(*drawn);
    // The width includes the 0.4 space before the drawn tile, so the whole row stays centred on
    // the seat.
    const float width = static_cast<float>(hand.size()) * Pitch + (drawn ? 0.4f : 0.0f);
    // Standing, the face toward the seat's player and leaning back a little.
    const float lean = relative == 0 ? 55.0f : 90.0f;
    const glm::quat standing = glm::angleAxis(glm::radians(lean), glm::vec3(1, 0, 0));
    // Half the vertical extent of the leaning tile, so that its lowest edge rests on the table. At
    // 90 degrees this is half of TileDepth.
    const float height = 0.5f * (TileDepth * std::sin(glm::radians(lean)) + TileThickness * std::cos(glm::radians(lean)));
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const float extra = drawn && i + 1 == hand.size() ? 0.4f : 0.0f;
        const glm::vec3 place(-width / 2 + Pitch * (static_cast<float>(i) + 0.5f) + extra, height, 11.4f);
        layout.Put(hand[i], relative, place, standing);
    }
}

void LayPool(Layout& layout, std::vector<MajBlock> pool, int relative) {
    // Discards lie in order of turn, and equal turns keep the order they came in.
    std::stable_sort(pool.begin(), pool.end(), [](const MajBlock& a, const MajBlock& b) { return a.turn < b.turn; });
    for (std::size_t i = 0; i < pool.size(); ++i) {
        // Six to a row, each new row nearer the player: index 13 is column 1 of row 2.
        const float column = static_cast<float>(i % 6);
        const float row = static_cast<float>(i / 6);
        const glm::vec3 place(-2.5f * Pitch + column * Pitch, TileThickness * 0.5f, 3.1f + row * (TileDepth + Gap));
        layout.Put(pool[i], relative, place, FaceUp);
    }
}

// Melds from the right end of the line in front of the hand, win tiles from its left end.
void LayRow(Layout& layout, std::vector<MajBlock> row, int relative, bool fromRight) {
    // Sorting by turn first brings tiles of the same turn together, which the spacing below takes
    // as one group.
    std::stable_sort(row.begin(), row.end(), [](const MajBlock& a, const MajBlock& b) {
        return a.turn != b.turn ? a.turn < b.turn : a.id < b.id;
    });
    // Half a tile in from the end, so the outer edge of the first tile lies at 7 or -7.
    float x = fromRight ? 7.0f - TileWidth / 2 : -7.0f + TileWidth / 2;
    // Starting from the first tile's own turn gives it no space before it; the check keeps front()
    // from being called on an empty row.
    int previousTurn = row.empty() ? 0 : row.front().turn;
    for (const auto& block : row) {
        // Turns 5, 5, 5, 9 put the extra 0.3 before the fourth tile only.
        if (block.turn != previousTurn) x += (fromRight ? -1.0f : 1.0f) * 0.3f;
        previousTurn = block.turn;
        layout.Put(block, relative, glm::vec3(x, TileThickness * 0.5f, 9.55f), FaceUp);
        x += (fromRight ? -1.0f : 1.0f) * Pitch;
    }
}

}  // namespace

void BuildSnapshotTable(engine::Node& root, const MajGame& game) {
    // A state without a seat of its own is shown from East.
    const MajTablePosition local =
        game.playerPosition == MajTablePosition::Center ? MajTablePosition::East : game.playerPosition;

    engine::Node& cameraNode = root.CreateChild("Camera");
    cameraNode.SetPosition(glm::vec3(0, 17.5f, 23.0f));
    cameraNode.LookAt(glm::vec3(0, 0, 2.6f));
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.fieldOfView = 45;
    camera.nearClip = 1;
    camera.farClip = 200;
    camera.main = true;

    root.CreateChild("Desk").AddComponent<engine::Renderer>(engine::meshes::Desk);

    engine::Node& compass = root.CreateChild("Compass");
    compass.AddComponent<engine::Renderer>(engine::meshes::Compass);
    // -1 matches no side, so all four lights stay dim when no seat is on turn.
    const int onTurn = game.onTurn == MajTablePosition::Center ? -1 : RelativeSeat(local, game.onTurn);
    for (int side = 0; side < 4; ++side) {
        engine::Node& light = compass.CreateChild("CompassLight" + std::to_string(side));
        light.SetRotation(SeatTurn(side));
        auto& renderer = light.AddComponent<engine::Renderer>(engine::meshes::CompassLight);
        renderer.material.transparent = true;
        renderer.material.color = side == onTurn ? glm::vec4(1.0f, 0.80f, 0.30f, 0.95f) : glm::vec4(0.4f, 0.5f, 0.55f, 0.35f);
        renderer.castShadows = false;
    }

    engine::Node& tiles = root.CreateChild("Tiles");
    Layout layout(tiles, local);
    // Without tiles the camera, desk and compass still stand, so the view shows an empty table.
    if (!game.tableData || !game.tableData->majBlocks) return;
    std::vector<MajBlock> wall;
    std::array<std::vector<MajBlock>, 4> hands, pools, melds, wins;
    for (const auto& block : *game.tableData->majBlocks) {
        if (block.owner == MajTablePosition::Center) {
            wall.push_back(block);
            continue;
        }
        const int relative = layout.Relative(block.owner);
        // Only the low four bits choose the group; higher bits of the state are ignored.
        switch (static_cast<MajState>(static_cast<int>(block.state) & 15)) {
        case MajState::Hand: hands[relative].push_back(block); break;
        case MajState::Discard: pools[relative].push_back(block); break;
        case MajState::Chow:
        case MajState::Pong:
        case MajState::Kong: melds[relative].push_back(block); break;
        case MajState::Win: wins[relative].push_back(block); break;
        // A tile with an owner but none of these states is laid with the wall.
        default: wall.push_back(block); break;
        }
    }
    LayWalls(layout, wall);
    for (int relative = 0; relative < 4; ++relative) {
        LayHand(layout, hands[relative], relative);
        LayPool(layout, pools[relative], relative);
        LayRow(layout, melds[relative], relative, true);
        LayRow(layout, wins[relative], relative, false);
    }
}

}  // namespace scmj::app
