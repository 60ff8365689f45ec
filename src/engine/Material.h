#pragma once
// How a mesh is painted: colour, picture and its offset, and whether it is see-through.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {

struct Material {
    glm::vec4 color{1.0f};
    // Picture the mesh is painted with; empty means plain colour.
    std::string texture;
    glm::vec2 textureOffset{0.0f};
    // See-through: drawn blended, after the solid meshes.
    bool transparent = false;
};

}  // namespace engine
