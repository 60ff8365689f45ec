#pragma once
// Dense numbering of the 27 suit tiles (set * 9 + number - 1) used by the evaluator's count arrays.
#include <cstdint>

namespace scmj::rules::detail {

inline constexpr int32_t kKinds = 27;

constexpr int32_t KindOf(int32_t id) { return ((id >> 4) & 15) * 9 + (id & 15) - 1; }
constexpr int32_t IdOf(int32_t kind) { return (kind / 9) * 16 + kind % 9 + 1; }
constexpr int32_t SetOfKind(int32_t kind) { return kind / 9; }
constexpr int32_t NumberOfKind(int32_t kind) { return kind % 9 + 1; }
// True for ids of the three suits with numbers 1-9.
constexpr bool IsSuitId(int32_t id) {
    return id >= 0 && ((id >> 4) & 15) <= 2 && (id & 15) >= 1 && (id & 15) <= 9 && (id >> 8) == 0;
}

}  // namespace scmj::rules::detail
