#pragma once
// Carried by every tile model the tile pool makes: the tile the model was made for.
#include "engine/Component.h"
#include "model/MajBlock.h"

namespace scmj {

class MajTileScript : public engine::Component {
public:
    MajTileScript() = default;
    explicit MajTileScript(MajBlock data) : Data(std::move(data)) {}

    MajBlock Data;
};

}  // namespace scmj
