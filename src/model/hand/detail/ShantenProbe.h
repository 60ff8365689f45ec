#pragma once
// The shanten count of a hand and of the same hand with one tile taken out and one put in, looking up
// only the suits that change: the computer players ask it hundreds of times a decision.
#include <array>
#include <cstdint>

#include "model/hand/detail/HandCounts.h"

namespace scmj::rules::detail {

class ShantenProbe {
public:
    explicit ShantenProbe(const HandCounts& counts);

    // The hand's own count (-1 a win, 0 ready, ...).
    int32_t Base() const { return _base; }
    // The count with one tile of `removed` taken out and one of `added` put in; -1 for neither.
    // Tiles of the lacking suit count as tiles to throw away, as in ShantenCounts.
    int32_t Changed(int32_t removed, int32_t added) const;
    int32_t Without(int32_t kind) const { return Changed(kind, -1); }

private:
    HandCounts _counts;  // lacking suit emptied
    std::array<uint32_t, 3> _shapes{};
    int32_t _pairs = 0;
    int32_t _base = 0;
};

}  // namespace scmj::rules::detail
