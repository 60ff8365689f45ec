#pragma once
// The tile model templates of the table, at real size: a tile 2.6 cm wide, 1.9 cm thick and
// 3.5 cm deep. Every model shares one frame, the frame the render parts lay tiles out in: own +x
// across the width (the face's right is -x), +z out of the face, -y toward the top of the face;
// the origin is the tile's centre. A collider of the tile's size sits on the model's root, so a
// camera ray hits the root (which carries the tile's components).
#include "engine/ModelTemplate.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace scmj {

class TilePool;

struct TileModels {
    // World units per unit of the tile mesh.
    static constexpr float Scale = 0.026f;

    // The tile's width, thickness and depth at `scale`.
    static glm::vec3 Size(float scale = Scale);
    // A tile showing the face at `faceOffset` of the tile-face sheet.
    static engine::ModelTemplate Make(std::string name, glm::vec2 faceOffset, float scale = Scale);
    // Gives the pool a template for every face (suits with their faces, the other sets and the
    // blank tile with the blank face), the fallback and the tile size.
    static void Fill(TilePool& pool, float scale = Scale);
};

}  // namespace scmj
