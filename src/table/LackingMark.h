#pragma once
// The player's own tiles of the suit it gave up wear a tint in the hand, so that the tiles that must
// go first stand out. The HUD paints the hand when the choice is known; the hand paints each tile
// it lays afterwards.
#include "engine/Node.h"
#include "model/MajBlock.h"
#include "model/MajGame.h"
#include "model/MajSet.h"

#include <glm/vec4.hpp>

#include <optional>

namespace scmj::LackingMark {

inline constexpr glm::vec4 Tint{1.0f, 0.74f, 0.62f, 1.0f};

// The suit `seat` gave up in `game`, absent before the choice.
std::optional<MajSet> SuitOf(const MajGame& game, MajTablePosition seat);
// The suit the local player gave up in the game service's current snapshot.
std::optional<MajSet> OwnSuit();
// Tints `model` (a tile of `block`) when its face is of `suit`, and gives it the normal colour
// otherwise.
void Paint(engine::Node& model, const MajBlock& block, std::optional<MajSet> suit);

}  // namespace scmj::LackingMark
