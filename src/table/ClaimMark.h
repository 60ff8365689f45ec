#pragma once
// Marks the tile the offered claims would take (a discard in a pool, a tile added to a kong) while
// their buttons are up: the tile is lifted off the desk and wears the select colour, and goes back
// to rest when the claim is made, passed or taken away. Owned by the HUD; finds the tile's model in
// the tile pool.
#include "engine/Node.h"
#include "model/MajOption.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace scmj {

class ClaimMark {
public:
    // How far a marked tile rises, in tile thicknesses.
    static constexpr float Lift = 0.6f;

    // Marks the tile the claims among `options` take (out of a pool or a meld); clears the mark
    // when there is none.
    void Show(const std::vector<MajOption>& options);
    void Clear();
    // The model marked now, or null.
    engine::Node* Marked() const { return _marked.Get(); }

private:
    engine::NodeHandle _marked;
    glm::vec3 _restPosition{0.0f};
    glm::vec4 _restColor{1.0f};
};

}  // namespace scmj
