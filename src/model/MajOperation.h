#pragma once
// An operation offered to or chosen by a player. The winning variants keep Win (6) in their low
// four bits.
#include <cstdint>
#include <string>

namespace scmj {

enum class MajOperation : int32_t {
    None = 0,
    Pass = 1,
    Discard = 2,
    Chow = 3,
    Pong = 4,
    Kong = 5,
    Win = 6,
    Lacking = 7,
    Exchange = 8,
    Draw = 9,
    SelfDrawn = 22,
    KongFlower = 38,
    KongHu = 54,
    ShowBlock = 99,
};

std::string ToString(MajOperation operation);

}  // namespace scmj
