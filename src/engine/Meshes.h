#pragma once
// The mesh ids a Renderer can name and the application draws, with their sizes in world units, and
// the layout of the tile-face sheet that tile materials address by texture offset.
#include <glm/vec2.hpp>

namespace engine::meshes {

// A tile with rounded edges around its centre: Tile* sizes below. Its face looks up (+y) with the
// top of the picture toward −z; the lower part of its thickness is the coloured back. Its
// material's texture offset picks the face from the tile-face sheet.
inline constexpr const char* Tile = "Tile";
inline constexpr float TileWidth = 1.0f;
inline constexpr float TileThickness = 0.74f;
inline constexpr float TileDepth = 1.36f;

// The desk: a square of felt DeskFelt wide centred at the origin with its surface at y = 0, and a
// wooden rim around it.
inline constexpr const char* Desk = "Desk";
inline constexpr float DeskFelt = 26.0f;

// The seat compass dial in the middle of the desk, CompassSize square and CompassHeight high from
// y = 0, and one wind's light segment along the dial's +z edge on top of it (turn the node by
// multiples of 90° about y for the other sides; its material colour and alpha make it glow).
inline constexpr const char* Compass = "Compass";
inline constexpr const char* CompassLight = "CompassLight";
inline constexpr float CompassSize = 4.4f;
inline constexpr float CompassHeight = 0.5f;

// A unit cube around its centre, for anything else.
inline constexpr const char* Box = "Box";

}  // namespace engine::meshes

namespace engine::tilefaces {

// The texture a tile material names; its texture offset is the face's cell below.
inline constexpr const char* Texture = "TileFaces";
inline constexpr int Columns = 9;
inline constexpr int Rows = 4;

// The face of number 1–9 of a suit row: 0 characters, 1 bamboo, 2 dots.
constexpr glm::vec2 FaceOffset(int row, int number) {
    return {static_cast<float>(number - 1) / Columns, static_cast<float>(row) / Rows};
}
// The blank face of a tile whose face is unknown.
constexpr glm::vec2 BlankOffset() { return FaceOffset(3, 1); }

}  // namespace engine::tilefaces
