#pragma once
// Where a tile is. Variants keep the base state in their low four bits (MayKongHu = 16 + Kong).
#include <cstdint>
#include <string>

namespace scmj {

enum class MajState : int32_t {
    Init = 0,
    Hand = 1,
    Discard = 2,
    Chow = 3,
    Pong = 4,
    Kong = 5,
    Win = 6,
    MayKongHu = 21,
};

std::string ToString(MajState state);

}  // namespace scmj
