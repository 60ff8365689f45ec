#pragma once
// The single factory and registry of the game scene's tile models. It maps a tile id to the model
// template of that face, names each model "{index}_{template name}", keeps the live models (one
// list for ordinary tiles, one for mirror copies) so that a model can be found again from its
// MajBlock, and destroys them all when a new game starts. One component in the table scene;
// `Instance` refers to it once it has started.
//
// Tile models share one frame (see TileModels.h): own +x across the tile's width, +z out of its
// face (its thickness), -y toward the top of the face. Render parts lay tiles out along those axes.
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/ModelTemplate.h"
#include "engine/NodeHandle.h"
#include "engine/Task.h"
#include "model/MajBlock.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <map>
#include <vector>

namespace scmj {

class DeskSkin;

struct MajTemplateInfo {
    // Used for every id without a template of its own.
    const engine::ModelTemplate* template_ = nullptr;
    std::map<int32_t, const engine::ModelTemplate*> templates;
    glm::vec3 size{0.0f};
};

class TilePool : public engine::Component {
public:
    static inline TilePool* Instance = nullptr;

    TilePool() = default;
    ~TilePool() override;

    // Scene data: the fallback, the blank tile (id -1) and one template per face, numbers from 1
    // (majBlockTemplate_Dots[0] is the one dot).
    engine::ModelTemplate majBlockTemplate;
    engine::ModelTemplate majBlockTemplateEmpty;
    std::array<engine::ModelTemplate, 9> majBlockTemplate_Dots;
    std::array<engine::ModelTemplate, 9> majBlockTemplate_Bamboo;
    std::array<engine::ModelTemplate, 9> majBlockTemplate_Characters;
    std::array<engine::ModelTemplate, 4> majBlockTemplate_Winds;
    std::array<engine::ModelTemplate, 3> majBlockTemplate_Dragons;
    std::array<engine::ModelTemplate, 8> majBlockTemplate_Flowers;
    // The tile's width, height (thickness) and depth in world units.
    float majBlockTemplateSizeX = 0;
    float majBlockTemplateSizeY = 0;
    float majBlockTemplateSizeZ = 0;
    // Source of the highlight materials; may stay unset (no highlight then).
    DeskSkin* deskSkin = nullptr;

    // Live models, by handle: a model destroyed by other means than the pool stays listed (as a
    // dead handle) until the next game start.
    std::vector<engine::NodeHandle> ModelHolder;
    std::vector<engine::NodeHandle> ModelHolderForMirrors;
    MajTemplateInfo templateInfo;

    // Builds the template map; also done by Start. Makes this pool the Instance.
    void Setup();

    // A model of the tile's face at the world place, the last child of `parent`, carrying a
    // MajTileScript with the tile and registered by the tile's mirror flag. Fails when no pool has
    // started.
    static engine::Node& Instantiate(const MajBlock& i, glm::vec3 position, glm::quat rotation, engine::Node& parent);
    // The first registered model of the tile's index (in the mirror list for a mirror tile), taken
    // off its list and destroyed after `t` seconds; nothing when there is none.
    void Destroy(const MajBlock& i, float t);
    // The model taken off both lists and destroyed after `t` seconds (0: at the end of this frame,
    // until then it stays a child of its parent).
    void Destroy(engine::Node* node, float t);
    // Destroys every registered model and empties both lists (each game start).
    static void InstantiationCacheInvalid();

    const engine::ModelTemplate& TemplateOf(int32_t id) const;
    glm::vec3 TemplateSize() const { return {majBlockTemplateSizeX, majBlockTemplateSizeY, majBlockTemplateSizeZ}; }

    // Highlights for a moment every placed tile of face `majId` that is not in a hand. Runs on by
    // itself; a second call during a fade fades on its own.
    void SelectBlock(int32_t majId);
    // The highlight's colour fading from the select colour to the normal one, written to
    // `renderers` still alive each frame (0.6 s hold, then 8 × frame time of the way per frame).
    engine::Task<void> SelectionMaterialAnimation(engine::Material& material, std::vector<engine::NodeHandle> models);

    // True when `name` begins with the decimal `index` and "_".
    static bool NamedForIndex(const std::string& name, int32_t index);

protected:
    void Start() override { Setup(); }
    void OnDestroy() override;

private:
    engine::Task<void> Highlight(int32_t majId);
    static void Forget(std::vector<engine::NodeHandle>& list, const engine::Node* node);
};

}  // namespace scmj
