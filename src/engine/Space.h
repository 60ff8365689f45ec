#pragma once

namespace engine {

// Axes of a move or turn: the world's, or the node's own (its rotation applied, no scaling).
enum class Space { World, Self };

}  // namespace engine
