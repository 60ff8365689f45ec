/*
 * Makes the templates from which the tile pool creates its models. A template is a recipe: its
 * function keeps the face offset and scale and builds mesh, renderer and collider on the root it
 * is given. Fill must run before the pool's Setup, which copies the tile size.
 */
#include "table/TileModels.h"

#include "engine/Collider.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "table/TilePool.h"

#include <glm/gtc/quaternion.hpp>

namespace scmj {

// The order is that of the mesh's axes, with thickness as y. In the model's frame thickness lies
// along z, so code working there swaps the last two, as Make does for the collider.
glm::vec3 TileModels::Size(float scale) {
    return glm::vec3(engine::meshes::TileWidth, engine::meshes::TileThickness, engine::meshes::TileDepth) * scale;
}

engine::ModelTemplate TileModels::Make(std::string name, glm::vec2 faceOffset, float scale) {
    return engine::ModelTemplate(std::move(name), [faceOffset, scale](engine::Node& root) {
        const glm::vec3 size = Size(scale);
        // The mesh's face looks along its +y with the picture's top toward -z: half a turn about
        // (0, 1, 1) brings its face out along the model's +z and its top along -y.
        engine::Node& mesh = root.CreateChild("Mesh");
        // The half turn takes (x, y, z) to (-x, z, y), which also puts the mesh's +x on the
        // model's -x.
        mesh.SetLocalRotation(glm::angleAxis(glm::radians(180.0f), glm::normalize(glm::vec3(0, 1, 1))));
        mesh.SetLocalScale(glm::vec3(scale));
        auto& renderer = mesh.AddComponent<engine::Renderer>(engine::meshes::Tile);
        renderer.material.texture = engine::tilefaces::Texture;
        renderer.material.textureOffset = faceOffset;
        // The root is neither turned nor scaled, unlike the mesh child, so the box uses the scaled
        // size with depth along y and thickness along z.
        root.AddComponent<engine::Collider>(engine::Bounds{glm::vec3(0.0f), glm::vec3(size.x, size.z, size.y)});
    });
}

void TileModels::Fill(TilePool& pool, float scale) {
    const glm::vec2 blank = engine::tilefaces::BlankOffset();
    pool.majBlockTemplate = Make("Tile", blank, scale);
    pool.majBlockTemplateEmpty = Make("Empty", blank, scale);
    for (int number = 1; number <= 9; ++number) {
        const std::string suffix = "_" + std::to_string(number);
        // The first argument selects the suit on the face sheet: 0 characters, 1 bamboo, 2 dots.
        // Number 1 goes into slot 0.
        pool.majBlockTemplate_Characters[number - 1] =
            Make("Characters" + suffix, engine::tilefaces::FaceOffset(0, number), scale);
        pool.majBlockTemplate_Bamboo[number - 1] = Make("Bamboo" + suffix, engine::tilefaces::FaceOffset(1, number), scale);
        pool.majBlockTemplate_Dots[number - 1] = Make("Dots" + suffix, engine::tilefaces::FaceOffset(2, number), scale);
    }
    // Winds, dragons and flowers share the blank face, but each keeps a template name of its own,
    // so their models can still be told apart by name.
    for (std::size_t i = 0; i < pool.majBlockTemplate_Winds.size(); ++i)
        pool.majBlockTemplate_Winds[i] = Make("Winds_" + std::to_string(i + 1), blank, scale);
    for (std::size_t i = 0; i < pool.majBlockTemplate_Dragons.size(); ++i)
        pool.majBlockTemplate_Dragons[i] = Make("Dragons_" + std::to_string(i + 1), blank, scale);
    for (std::size_t i = 0; i < pool.majBlockTemplate_Flowers.size(); ++i)
        pool.majBlockTemplate_Flowers[i] = Make("Flowers_" + std::to_string(i + 1), blank, scale);
    const glm::vec3 size = Size(scale);
    pool.majBlockTemplateSizeX = size.x;
    pool.majBlockTemplateSizeY = size.y;
    pool.majBlockTemplateSizeZ = size.z;
}

}  // namespace scmj
