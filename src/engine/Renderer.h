#pragma once
// What the drawing of a node needs: a mesh by id and its material, plus the shadow switches.
// Game code changes the material (a tile's colour when selected, a face by texture offset).
#include "engine/Component.h"
#include "engine/Material.h"

#include <string>
#include <utility>

namespace engine {

class Renderer : public Component {
public:
    Renderer() = default;
    explicit Renderer(std::string meshId) : mesh(std::move(meshId)) {}

    std::string mesh;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
};

}  // namespace engine
