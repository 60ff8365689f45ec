#pragma once
// The desk's look by season, and the tile materials the table highlights tiles with. A component of
// the table scene; its fields are scene data.
#include "engine/Component.h"
#include "engine/Material.h"

#include <vector>

namespace engine {
class Renderer;
}

namespace scmj {

class DeskSkin : public engine::Component {
public:
    // The desk's renderers.
    std::vector<engine::Renderer*> DeskSkins;
    engine::Material DeskSMaterial1;
    engine::Material DeskSMaterial2;
    engine::Material DeskSMaterial3;
    engine::Material TileMaterialNormal;
    engine::Material TileMaterialTransparent;
    engine::Material TileMaterialSelect;

    // The season of the hand-off picks the desk: level 4 the third material, level 3 the second;
    // any other level, or no season, keeps the desk as the scene made it.
    void ApplySeason();

protected:
    void Start() override { ApplySeason(); }
};

}  // namespace scmj
