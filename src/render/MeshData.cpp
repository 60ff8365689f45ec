/*
 * Builds the triangle meshes of the table scene in code, chosen by id in BuildMesh. Nearly all
 * shapes are rounded boxes: AddRoundedBox lays a grid from AxisSamples on each of the six faces
 * and pulls its points onto the rounded surface. Each helper appends to the same MeshData and
 * offsets its indices by the vertices already there, so one mesh can hold several parts. Colour is
 * stored per vertex.
 */
#include "render/MeshData.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Meshes.h"

namespace scmj::app {

namespace {

// Positions along one axis of a rounded box's face: the flat part between ±(half − radius) and
// `steps` samples on each side whose directions, once rounded, split the 45° of the edge evenly.
std::vector<float> AxisSamples(float half, float radius, int steps) {
    // For half 0.5, radius 0.02 and one step, the samples are -0.5, -0.48, 0.48 and 0.5. With two
    // steps, the extra sample lies tan(22.5°), about 0.414, of the radius past the flat part. The
    // first loop counts down so that the list ascends.
    const float flat = half - radius;
    std::vector<float> samples;
    for (int k = steps; k >= 1; --k) samples.push_back(-flat - radius * std::tan(glm::radians(45.0f * k / steps)));
    samples.push_back(-flat);
    samples.push_back(flat);
    for (int k = 1; k <= steps; ++k) samples.push_back(flat + radius * std::tan(glm::radians(45.0f * k / steps)));
    return samples;
}

// Appends a box with rounded edges and corners, `size` around `center`, in one colour.
void AddRoundedBox(MeshData& mesh, glm::vec3 center, glm::vec3 size, float radius, glm::vec4 color, int steps = 3) {
    const glm::vec3 half = size * 0.5f;
    // A radius above half of the shortest side would make `flat` negative and turn the clamp
    // bounds below around. At exactly half, the two middle samples coincide and yield triangles of
    // no area.
    radius = std::min({radius, half.x, half.y, half.z});
    const glm::vec3 flat = half - glm::vec3(radius);
    const std::array<std::vector<float>, 3> samples{AxisSamples(half.x, radius, steps),
                                                    AxisSamples(half.y, radius, steps),
                                                    AxisSamples(half.z, radius, steps)};
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {-1.0f, 1.0f}) {
            // The cyclic choice makes u × v point along +axis; for axis 1 (y), u is z and v is x.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
            const auto& us = samples[u];
            const auto& vs = samples[v];
            for (const float b : vs)
                for (const float a : us) {
                    glm::vec3 p;
                    p[axis] = sign * (flat[axis] + radius);
                    p[u] = a;
                    p[v] = b;
                    // `inner` is the nearest point of the box shrunk by the radius, and the vertex
                    // lies one radius from it along the offset. On the flat part the offset is
                    // purely along the axis. At a shared edge both faces have equal offsets along
                    // their two axes, so positions and normals meet there without a visible
                    // crease.
                    const glm::vec3 inner = glm::clamp(p, -flat, flat);
                    const glm::vec3 offset = p - inner;
                    const float length = glm::length(offset);
                    const glm::vec3 normal = length > 0 ? offset / length : glm::vec3(0);
                    const glm::vec3 surface = inner + normal * radius;
                    // Texture coordinates are projected from above, along y: the flat part spans 0
                    // to 1 and the rounding runs slightly past. With flat.x 0.48, x = 0.48 gives 1
                    // and x = 0.5 gives about 1.02. The lower bound avoids dividing by zero when
                    // nothing is flat.
                    glm::vec2 uv{0.5f + surface.x / (2 * std::max(flat.x, 1e-4f)),
                                 0.5f + surface.z / (2 * std::max(flat.z, 1e-4f))};
                    mesh.vertices.push_back({center + surface, normal, uv, color});
                }
            const auto columns = static_cast<std::uint32_t>(us.size());
            for (std::uint32_t j = 0; j + 1 < vs.size(); ++j)
                for (std::uint32_t i = 0; i + 1 < columns; ++i) {
                    // Vertices were pushed with u running fastest, so a + 1 is the next along u
                    // and a + columns the next along v.
                    const std::uint32_t a = base + j * columns + i;
                    const std::uint32_t b = a + 1;
                    const std::uint32_t c = a + columns;
                    const std::uint32_t d = c + 1;
                    // Wind counter-clockwise seen from outside.
                    const glm::vec3 faceNormal = glm::cross(mesh.vertices[b].position - mesh.vertices[a].position,
                                                            mesh.vertices[c].position - mesh.vertices[a].position);
                    glm::vec3 outward(0);
                    outward[axis] = sign;
                    if (glm::dot(faceNormal, outward) >= 0) mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
                    else mesh.indices.insert(mesh.indices.end(), {a, d, b, a, c, d});
                }
        }
    }
}

void AddQuadUp(MeshData& mesh, glm::vec3 center, glm::vec2 size, glm::vec4 color) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const glm::vec2 h = size * 0.5f;
    const glm::vec3 up(0, 1, 0);
    mesh.vertices.push_back({center + glm::vec3(-h.x, 0, -h.y), up, {0, 0}, color});
    mesh.vertices.push_back({center + glm::vec3(h.x, 0, -h.y), up, {1, 0}, color});
    mesh.vertices.push_back({center + glm::vec3(-h.x, 0, h.y), up, {0, 1}, color});
    mesh.vertices.push_back({center + glm::vec3(h.x, 0, h.y), up, {1, 1}, color});
    // From (-x, -z) to (-x, +z) to (+x, +z) is counter-clockwise seen from above, matching the
    // upward normal.
    mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 3, base, base + 3, base + 1});
}

// Two steps give six samples per axis, so 5 × 5 cells on each of six faces: 300 triangles and 216
// vertices a tile.
MeshData TileMesh() {
    MeshData mesh;
    mesh.shading = MeshShading::Tile;
    // Four segments round each edge: at the size tiles are seen, more only cost triangles (a
    // full table draws 108 tiles twice, for the shadow map and the picture).
    AddRoundedBox(mesh, glm::vec3(0),
                  {engine::meshes::TileWidth, engine::meshes::TileThickness, engine::meshes::TileDepth}, 0.12f,
                  glm::vec4(1), 2);
    return mesh;
}

MeshData DeskMesh() {
    MeshData mesh;
    mesh.shading = MeshShading::Desk;
    const float felt = engine::meshes::DeskFelt;
    const float rim = 1.4f;
    const float rimHeight = 0.7f;
    const glm::vec4 feltColor(0.13f, 0.42f, 0.30f, 1);
    const glm::vec4 wood(0.36f, 0.20f, 0.11f, 1);
    AddQuadUp(mesh, glm::vec3(0), glm::vec2(felt), feltColor);
    const float outer = felt + 2 * rim;
    // Centre line of a rail: its inner side then falls exactly on the felt's edge at felt / 2.
    const float along = felt / 2 + rim / 2;
    // Centred at 0.15 and 1.1 high, the rail runs from 0.4 below the felt, which lies at y = 0, up
    // to rimHeight.
    AddRoundedBox(mesh, {0, rimHeight / 2 - 0.2f, -along}, {outer, rimHeight + 0.4f, rim}, 0.3f, wood);
    AddRoundedBox(mesh, {0, rimHeight / 2 - 0.2f, along}, {outer, rimHeight + 0.4f, rim}, 0.3f, wood);
    // The extra 0.2 of length pushes each end 0.1 into the rails above, so the corners leave no
    // gap.
    AddRoundedBox(mesh, {-along, rimHeight / 2 - 0.2f, 0}, {rim, rimHeight + 0.4f, felt + 0.2f}, 0.3f, wood);
    AddRoundedBox(mesh, {along, rimHeight / 2 - 0.2f, 0}, {rim, rimHeight + 0.4f, felt + 0.2f}, 0.3f, wood);
    // The body spans y from -2.2 to -0.2, clear of the felt, and stays 0.1 inside the rim on each
    // side. Only the colour is darkened; alpha remains 1.
    AddRoundedBox(mesh, {0, -1.2f, 0}, {outer - 0.2f, 2.0f, outer - 0.2f}, 0.2f, wood * glm::vec4(0.7f, 0.7f, 0.7f, 1));
    return mesh;
}

MeshData CompassMesh() {
    MeshData mesh;
    const float size = engine::meshes::CompassSize;
    const float height = engine::meshes::CompassHeight;
    AddRoundedBox(mesh, {0, height / 2, 0}, {size, height, size}, 0.35f, {0.11f, 0.12f, 0.13f, 1});
    // Centred on the top of the body, so half of the plate's 0.08 thickness is sunk and 0.04
    // stands out.
    AddRoundedBox(mesh, {0, height, 0}, {size * 0.62f, 0.08f, size * 0.62f}, 0.04f, {0.20f, 0.23f, 0.26f, 1});
    return mesh;
}

// One bar lying off centre along +z, from 0.35 to 0.46 of the size: past the raised plate, which
// ends at 0.31, and inside the body's edge at 0.5. It sinks 0.01 into the top, so no faces
// coincide.
MeshData CompassLightMesh() {
    MeshData mesh;
    const float size = engine::meshes::CompassSize;
    AddRoundedBox(mesh, {0, engine::meshes::CompassHeight + 0.02f, size * 0.405f}, {size * 0.66f, 0.06f, size * 0.11f},
                  0.03f, glm::vec4(1));
    return mesh;
}

// A unit cube about the origin, with a single step because its 0.02 rounding is so small: 108
// triangles.
MeshData BoxMesh() {
    MeshData mesh;
    AddRoundedBox(mesh, glm::vec3(0), glm::vec3(1), 0.02f, glm::vec4(1), 1);
    return mesh;
}

}  // namespace

std::optional<MeshData> BuildMesh(std::string_view id) {
    if (id == engine::meshes::Tile) return TileMesh();
    if (id == engine::meshes::Desk) return DeskMesh();
    if (id == engine::meshes::Compass) return CompassMesh();
    if (id == engine::meshes::CompassLight) return CompassLightMesh();
    if (id == engine::meshes::Box) return BoxMesh();
    // An unknown id is reported as absent, so the caller has to handle it.
    return std::nullopt;
}

}  // namespace scmj::app
