#pragma once
// The set (suit) packed in bits 4-7 of a tile id.
#include <cstdint>
#include <string>

namespace scmj {

enum class MajSet : int32_t {
    Characters = 0,
    Bamboo = 1,
    Dots = 2,
    Winds = 3,
    Dragons = 4,
    Flowers = 5,
};

// Enumerator name, or the decimal value for a value outside the enumeration.
std::string ToString(MajSet set);

}  // namespace scmj
