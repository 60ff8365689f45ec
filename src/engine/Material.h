#pragma once
// How a mesh is painted: colour, picture and its offset, and whether it is see-through.
#include "engine/Resources.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace engine {

struct Material {
    glm::vec4 color{1.0f};
    // Resource path of the picture the mesh is painted with; empty means plain colour.
    std::string texture;
    // The decoded picture of `texture` (size and pixels); null for plain colour or a missing file.
    std::shared_ptr<const Picture> picture;
    glm::vec2 textureOffset{0.0f};
    // See-through: drawn blended, after the solid meshes.
    bool transparent = false;

    // Paints with the picture at that resource path, loaded through Resources.
    void SetTexture(std::string path) {
        picture = path.empty() ? nullptr : Resources::LoadPicture(path);
        texture = std::move(path);
    }
};

}  // namespace engine
