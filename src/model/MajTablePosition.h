#pragma once
// The seat of a tile owner or a player; Center is the wall.
#include <cstdint>
#include <string>

namespace scmj {

enum class MajTablePosition : int32_t {
    Center = 0,
    East = 1,
    South = 2,
    West = 3,
    North = 4,
};

std::string ToString(MajTablePosition position);

}  // namespace scmj
