#pragma once
// The geometry of the meshes the renderer knows by id (engine/Meshes.h), built on the CPU once and
// uploaded by the renderer. Kept apart from GL so its shapes can be checked without a context.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace scmj::app {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    // On a tile: 0..1 over the face's flat print area (beyond it on the rounded border).
    glm::vec2 uv;
    glm::vec4 color;
};

// How the renderer shades a mesh.
enum class MeshShading { Plain, Tile, Desk };

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    MeshShading shading = MeshShading::Plain;
};

// The mesh of an id of engine::meshes, or absent for an id the renderer does not know.
std::optional<MeshData> BuildMesh(std::string_view id);

}  // namespace scmj::app
