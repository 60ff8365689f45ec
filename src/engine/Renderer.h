#pragma once
// What the drawing of a node needs: a mesh by id and its material, plus the shadow switches.
// Game code changes the material (a tile's colour when selected, a face by texture offset).
#include "engine/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {

struct Material {
    glm::vec4 color{1.0f};
    // Picture the mesh is painted with; absent means plain colour.
    std::string texture;
    glm::vec2 textureOffset{0.0f};
    // See-through: drawn blended, after the solid meshes.
    bool transparent = false;
};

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
